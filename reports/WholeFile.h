// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include <sys/types.h>

namespace tolvenar::reports {

// What a whole-file write may replace, beyond a new file or a regular one.
struct WriteRules
{
    // When set (an open folder's descriptor), the file is the last component
    // of the path, in that folder: a batch opens its folder once, so that a
    // folder swapped for a link meanwhile cannot send its reports elsewhere.
    int folder = -1;
    // A link where the file would go is written through to the regular file
    // it leads to, as editors do; when false (a folder others may write to)
    // it is refused.
    bool throughLinks = true;
    // A file never replaced, by device and inode (a batch's own input).
    bool keepsFile = false;
    dev_t keptDevice = 0;
    ino_t keptInode = 0;
};

// A target refused for what it is (a link, a FIFO, a device, a batch's
// input...), not for a failure of the system: a batch reports it on its row
// and goes on.
class RefusedTarget : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes `bytes` as the whole content of `path`, or nothing at all: the bytes
// go to a temporary file beside the target, every write is checked, the file
// is flushed to the disk and its size compared before it is renamed over the
// target. A new file gets 0666 less the umask; a replaced one keeps its mode,
// and its owner and group where the system allows. Only a regular file is
// ever replaced: a FIFO, a device, a socket, a folder or a link that leads
// nowhere is refused (RefusedTarget). On failure the temporary file is removed, an existing
// target is left as it was, and std::runtime_error is thrown with a French
// text that names the file and the reason ("Impossible d'écrire le fichier
// /x/r.csv : plus de place sur le disque"). Returns, in French, what of the
// replaced file could not be kept (its owner, its group); empty otherwise.
QString WriteWholeFile(const QString &path, const QByteArray &bytes, const WriteRules &rules = {});

// The system's reason for an errno value, in French, without a final period.
QString SystemReason(int error);

} // namespace tolvenar::reports
