// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchReports.h"

#include "BatchProgress.h"
#include "ReportWriter.h"
#include "calc/MeasureInput.h"
#include "cli/Batch.h"
#include "cli/Io.h"
#include "cli/Messages.h"
#include "reports/ExportFilters.h"
#include "reports/WholeFile.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sstream>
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
        const auto taken = m_taken.find(Folded(stem));
        if (taken == m_taken.end()) {
            m_taken.emplace(Folded(stem), Taker{line, stem});
            return stem + m_suffix;
        }
        std::string unique = stem + "-" + lineName;
        for (int n = 2; m_taken.contains(Folded(unique)); ++n)
            unique = stem + "-" + lineName + "-" + cli::CountText(n);
        m_taken.emplace(Folded(unique), Taker{line, unique});
        const Taker &first = taken->second;
        note = "nom \u00ab " + stem + m_suffix + " \u00bb d\u00e9j\u00e0 pris par la ligne " +
               cli::CountText(first.line) +
               (first.name == stem
                    ? ""
                    : " (\u00ab " + first.name + m_suffix + " \u00bb, \u00e0 la casse pr\u00e8s)") +
               " : rapport \u00e9crit dans " + unique + m_suffix;
        return unique + m_suffix;
    }

private:
    // A report folder may be copied where case does not tell names apart
    // (a USB key, a Windows share).
    static std::string Folded(const std::string &name)
    {
        return QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded().toStdString();
    }

    struct Taker
    {
        long long line;
        std::string name;
    };
    std::string m_suffix;
    std::unordered_map<std::string, Taker> m_taken; // by folded name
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

// Windows-1252's 0x80 to 0x9F; the rest of its upper half is Latin-1's.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The whole input, as UTF-8. French spreadsheets save their CSV files in
// Windows-1252: a file that is not valid UTF-8 is read so, and `recoded` says
// it. Returns the errno of a failed read, or 0.
int ReadInput(int fd, std::string &text, bool &recoded)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    recoded = utf8.hasError();
    if (!recoded) {
        text = std::move(bytes);
        return 0;
    }
    QString windows;
    windows.reserve(qsizetype(bytes.size()));
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        windows.append(byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252[byte - 0x80])
                                                   : QChar(byte));
    }
    text = windows.toStdString();
    return 0;
}

// Rows in the input, for the progress line: its lines less the header.
long long RowCount(const std::string &text)
{
    long long lines = 0;
    for (const char ch : text)
        lines += ch == '\n';
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines > 0 ? lines - 1 : 0;
}

// A name Windows keeps for a device, whatever its extension: CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9.
bool WindowsDeviceName(std::string_view stem)
{
    std::string base(stem.substr(0, stem.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    const std::string folded = calc::FoldCase(base);
    if (folded == "con" || folded == "prn" || folded == "aux" || folded == "nul")
        return true;
    return folded.size() == 4 && (folded.starts_with("com") || folded.starts_with("lpt")) &&
           folded[3] >= '1' && folded[3] <= '9';
}

} // namespace

std::string SafeFileStem(std::string_view patient)
{
    std::string stem;
    for (const char ch : patient) {
        const auto byte = static_cast<unsigned char>(ch);
        // Also what Windows refuses in a name, for a folder copied there.
        const bool refused = byte < 0x20 || byte == 0x7f ||
                             std::string_view("/\\<>:\"|?*").find(ch) != std::string_view::npos;
        const char safe = refused ? '_' : ch;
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
    stem.erase(0, start);
    if (WindowsDeviceName(stem))
        stem.insert(std::min(stem.find('.'), stem.size()), "_");
    return stem;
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

    // Opened once: every report goes into this folder, whatever its name
    // leads to later. Nothing in it is followed or replaced but a regular
    // file, and never the input itself.
    reports::WriteRules rules;
    rules.folder = ::open(request.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rules.folder < 0) {
        const int error = errno;
        if (fd != STDIN_FILENO)
            ::close(fd);
        return Unusable(err, "dossier " + Shown(request.folder) +
                                 " inaccessible : " + cli::FrenchReason(error));
    }
    rules.throughLinks = false;
    struct stat input
    {
    };
    if (::fstat(fd, &input) == 0 && S_ISREG(input.st_mode)) {
        rules.keepsFile = true;
        rules.keptDevice = input.st_dev;
        rules.keptInode = input.st_ino;
    }

    std::string text;
    bool recoded = false;
    const int readError = ReadInput(fd, text, recoded);
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (readError != 0) {
        ::close(rules.folder);
        return Unusable(err, "impossible de lire " + Shown(request.csvFile) + " : " +
                                 cli::FrenchReason(readError));
    }

    BatchDiagnostics diagnostics(err, ::isatty(STDERR_FILENO) == 1);
    if (recoded)
        diagnostics.write(Shown(request.csvFile) +
                          " n'est pas en UTF-8 : lu comme du Windows-1252\n");
    const long long total = RowCount(text);
    long long done = 0;
    ReportNames names(request.type);
    const QString folder = QString::fromLocal8Bit(request.folder.c_str()) + QLatin1Char('/');
    const cli::RowHandler write = [&](const cli::BatchRow &row) {
        cli::RowOutcome outcome;
        const std::string name = names.of(row.patient, row.line, outcome.message);
        if (!outcome.message.empty())
            outcome.kind = cli::RowOutcome::Noted;
        const auto note = [&outcome](const std::string &text) {
            outcome.kind = cli::RowOutcome::Noted;
            outcome.message += (outcome.message.empty() ? "" : " ; ") + text;
        };
        try {
            const QString kept =
                WriteReport(row.measures, decimalSeparator, request.predicted, request.type,
                            folder + QString::fromUtf8(name.data(), qsizetype(name.size())), rules);
            if (!kept.isEmpty())
                note(kept.toStdString());
        } catch (const reports::RefusedTarget &e) {
            note(e.what()); // this row only: the others may go where they belong
        } catch (const std::exception &e) {
            return cli::RowOutcome{cli::RowOutcome::Stop, e.what()};
        }
        diagnostics.progress(++done, total);
        return outcome;
    };
    std::istringstream stream(std::move(text));
    cli::StreamSource in(stream);
    const int status = cli::RunRows(in, diagnostics, request.delimiter, write);
    diagnostics.endProgress();
    ::close(rules.folder);
    diagnostics.flush();
    return status;
}

} // namespace tolvenar::app
