// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchReports.h"

#include "ReportWriter.h"
#include "calc/MeasureInput.h"
#include "cli/Batch.h"
#include "cli/Io.h"
#include "cli/Messages.h"
#include "reports/ExportFilters.h"

#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace tolvenar::app {

namespace {

int Unusable(cli::ByteSink &err, const std::string &message)
{
    err.write("tolvenar : " + message + "\n");
    err.flush();
    return cli::kExitUnusable;
}

std::string Shown(const std::string &name)
{
    return "'" + cli::EscapeControls(name) + "'";
}

// The names given in one run, so that no report replaces another of the
// same run.
class ReportNames
{
public:
    explicit ReportNames(reports::ExportType type)
        : m_suffix("." + reports::exportSuffix(type).toStdString())
    {
    }

    // The file name for the row at `line`; `note` says why it is not the
    // one asked for, when it is not.
    std::string of(std::string_view patient, long long line, std::string &note)
    {
        const std::string lineName = "ligne-" + cli::CountText(line);
        std::string stem = SafeFileStem(patient);
        if (stem.empty())
            stem = lineName;
        const auto taken = m_taken.find(stem);
        if (taken == m_taken.end()) {
            m_taken.emplace(stem, line);
            return stem + m_suffix;
        }
        std::string unique = stem + "-" + lineName;
        for (int n = 2; m_taken.contains(unique); ++n)
            unique = stem + "-" + lineName + "-" + cli::CountText(n);
        m_taken.emplace(unique, line);
        note = "nom \u00ab " + stem + m_suffix + " \u00bb d\u00e9j\u00e0 pris par la ligne " +
               cli::CountText(taken->second) + " : rapport \u00e9crit dans " + unique + m_suffix;
        return unique + m_suffix;
    }

private:
    std::string m_suffix;
    std::unordered_map<std::string, long long> m_taken; // name -> the line that took it
};

// Whether the folder can take the reports; the reason when it cannot.
std::string FolderProblem(const std::string &folder)
{
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) != 0)
        return "dossier " + Shown(folder) + " inaccessible : " + cli::FrenchReason(errno);
    if (!S_ISDIR(info.st_mode))
        return Shown(folder) + " n'est pas un dossier";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "impossible d'\u00e9crire dans le dossier " + Shown(folder) + " : " +
               cli::FrenchReason(errno);
    return {};
}

} // namespace

std::string SafeFileStem(std::string_view patient)
{
    std::string stem;
    for (const char ch : patient) {
        const auto byte = static_cast<unsigned char>(ch);
        const char safe = byte < 0x20 || byte == 0x7f || ch == '/' || ch == '\\' ? '_' : ch;
        if (safe == '.' && !stem.empty() && stem.back() == '.')
            continue;
        stem.push_back(safe);
    }
    if (stem.size() > kMaxStemBytes) {
        std::size_t end = kMaxStemBytes;
        // Not inside a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80)
            --end;
        stem.resize(end);
    }
    const auto edge = [](char ch) { return ch == '.' || ch == ' '; };
    while (!stem.empty() && edge(stem.back()))
        stem.pop_back();
    std::size_t start = 0;
    while (start < stem.size() && edge(stem[start]))
        ++start;
    return stem.substr(start);
}

int RunBatchReports(const BatchReportRequest &request, char decimalSeparator)
{
    cli::FdSink err(STDERR_FILENO, std::size_t{1} << 16);
    if (const std::string problem = FolderProblem(request.folder); !problem.empty())
        return Unusable(err, problem);

    int fd = STDIN_FILENO;
    if (request.csvFile != "-") {
        fd = ::open(request.csvFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Unusable(err, "impossible de lire " + Shown(request.csvFile) + " : " +
                                     cli::FrenchReason(errno));
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            return Unusable(err, Shown(request.csvFile) + " est un r\u00e9pertoire");
        }
    }

    ReportNames names(request.type);
    const QString folder = QString::fromLocal8Bit(request.folder.c_str()) + QLatin1Char('/');
    const cli::RowHandler write = [&](const cli::BatchRow &row) {
        cli::RowOutcome outcome;
        const std::string name = names.of(row.patient, row.line, outcome.message);
        if (!outcome.message.empty())
            outcome.kind = cli::RowOutcome::Noted;
        try {
            WriteReport(row.measures, decimalSeparator, request.predicted, request.type,
                        folder + QString::fromUtf8(name.data(), qsizetype(name.size())));
        } catch (const std::exception &e) {
            return cli::RowOutcome{cli::RowOutcome::Stop, e.what()};
        }
        return outcome;
    };
    cli::FdSource in(fd);
    const int status = cli::RunRows(in, err, request.delimiter, write);
    if (fd != STDIN_FILENO)
        ::close(fd);
    err.flush();
    return status;
}

} // namespace tolvenar::app
