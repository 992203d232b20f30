// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingFile.h"

#include "RecordingSource.h"
#include "ecg/Reader.h"

#include <QFile>
#include <QFileInfo>

namespace tolvenar::ui::tracing {

OpenedFile openTracingFile(const QString &path)
{
    OpenedFile opened;
    const QByteArray local = QFile::encodeName(path);
    ecg::ReadResult read =
        ecg::ReadRecording(std::filesystem::path(std::string(local.constData(), local.size())));
    if (!read) {
        opened.error = QStringLiteral("%1 : ce fichier ne peut pas être lu comme un "
                                      "électrocardiogramme.")
                           .arg(QFileInfo(path).fileName());
        return opened;
    }
    ecg::Delineation delineation = ecg::Delineate(read.recording);
    opened.source =
        std::make_unique<RecordingSource>(std::move(read.recording), std::move(delineation));
    return opened;
}

} // namespace tolvenar::ui::tracing
