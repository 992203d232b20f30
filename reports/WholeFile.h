// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace tolvenar::reports {

// Writes `bytes` as the whole content of `path`, or nothing at all: the bytes
// go to a temporary file beside the target, every write is checked, the file
// is flushed to the disk and its size compared before it is renamed over the
// target. On failure the temporary file is removed, an existing target is
// left as it was, and std::runtime_error is thrown with a French text that
// names the file and the system's reason ("Impossible d'écrire le fichier
// /x/r.csv : plus de place sur le disque").
void WriteWholeFile(const QString &path, const QByteArray &bytes);

// The system's reason for an errno value, in French, without a final period.
QString SystemReason(int error);

} // namespace tolvenar::reports
