// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingFile.h"

#include "RecordingSource.h"
#include "cli/EcgMessages.h"
#include "ecg/Reader.h"

#include <QFile>
#include <QFileInfo>

namespace tolvenar::ui::tracing {

namespace {

// Turns a path into a source the tracing window can show. A failed read leaves the source null and
// sets only the error; a recording read in part, or one whose marks are not found, still yields a
// source with a note beside it.
QString fileMessage(const QString &path, const std::string &reason)
{
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    return QString::fromStdString(
        cli::EcgFileMessage(std::string_view(name.constData(), size_t(name.size())), reason));
}

} // namespace

OpenedFile openTracingFile(const QString &path)
{
    OpenedFile opened;
    const QByteArray local = QFile::encodeName(path);
    ecg::ReadResult read =
        ecg::ReadRecording(std::filesystem::path(std::string(local.constData(), local.size())));
    if (!read) {
        opened.error = fileMessage(path, cli::EcgReadReason(*read.error));
        return opened;
    }
    const ecg::Recording &recording = read.recording;
    // The seconds read are samples over rate: 5000 samples at 500 Hz give 10. An empty strip or a
    // zero rate would break that division.
    if (recording.unreadSeconds > 0 && !recording.strip.leads.empty() &&
        recording.strip.samplingRateHz > 0)
        opened.note = fileMessage(
            path,
            cli::UnreadNote(static_cast<double>(recording.strip.leads.front().samples.size()) /
                                recording.strip.samplingRateHz,
                            recording.unreadSeconds));
    // A problem found here replaces the unread-seconds note, as there is room for one.
    ecg::Delineation delineation = ecg::Delineate(recording);
    // Leads without marks are still worth showing: the calipers measure on them.
    if (delineation.problem != ecg::DelineationProblem::None)
        opened.note = fileMessage(path, cli::DelineationReason(delineation.problem));
    // Delineation has to come first: this move empties what `recording` refers to.
    opened.source =
        std::make_unique<RecordingSource>(std::move(read.recording), std::move(delineation));
    return opened;
}

} // namespace tolvenar::ui::tracing
