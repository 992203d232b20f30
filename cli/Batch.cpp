// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Batch.h"

#include "calc/MeasureInput.h"
#include "cli/Csv.h"
#include "cli/Messages.h"
#include "cli/ResultColumns.h"

#include <array>
#include <cstddef>

namespace tolvenar::cli {

namespace {

using namespace tolvenar::calc;

// The header's columns, by role.
enum Column : std::size_t
{
    // Each value is also an index into kColumnNames and ColumnPlaces, and kRequiredCount, being
    // last, gives their size: 4.
    kSex,
    kHr,
    kQtMax,
    kQtMin,
    kRequiredCount
};
// In the order of Column, since ColumnOf turns the index found here into a Column. The names are
// in lower case because they are compared with folded header fields.
constexpr std::array<std::string_view, kRequiredCount> kColumnNames = {"sexe", "frequence",
                                                                       "qt_max", "qt_min"};
constexpr std::string_view kPatientColumn = "patient";
// The largest size_t, so a test such as `m_patient < m_record.count` fails for an absent column
// without a case of its own.
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
using ColumnPlaces = std::array<std::size_t, kRequiredCount>;

std::optional<Column> ColumnOf(std::string_view headerField)
{
    const std::string name = FoldCase(headerField);
    // The table holds one spelling per column, so the accented one is matched apart. A header with
    // both spellings has kHr twice and is refused as a duplicate.
    if (name == "fr\u00e9quence")
        return kHr;
    for (std::size_t c = 0; c < kRequiredCount; ++c) {
        if (name == kColumnNames[c])
            return static_cast<Column>(c);
    }
    return std::nullopt;
}

std::string Lines(long long count)
{
    return CountText(count) + (count == 1 ? " ligne absorb\u00e9e" : " lignes absorb\u00e9es");
}

// Why a record could not be read whole; empty when it was.
std::string ProblemText(const CsvRecord &record, int readError)
{
    if (record.problem == CsvProblem::None)
        return {};
    const std::string quote = "guillemet non ferm\u00e9";
    const std::string opened = record.quoteLine == record.line
                                   ? quote
                                   : quote + " (ouvert ligne " + CountText(record.quoteLine) + ")";
    const std::string limit = "enregistrement de plus de " + CountText(kMaxRecordBytes) +
                              " octets, lecture arr\u00eat\u00e9e";
    switch (record.problem) {
    case CsvProblem::None:
        return {};
    case CsvProblem::UnterminatedQuote:
        // The quote opened on the last line with text, so there are no absorbed lines to count.
        if (record.linesSwallowed == 0)
            return quote;
        return opened + " : " + Lines(record.linesSwallowed) +
               " jusqu'\u00e0 la fin de l'entr\u00e9e";
    case CsvProblem::TooLong:
        // CsvReader sets quoteLine back to 0 when the bound is passed outside quotes, so the quote
        // is left out of the message.
        if (record.quoteLine == 0)
            return limit;
        // The quote does close further on, so the field is too long but must not be called
        // unclosed.
        if (record.quoteClosed)
            return "champ entre guillemets ouvert ligne " + CountText(record.quoteLine) + " : " +
                   limit;
        return opened + " : " + limit + " apr\u00e8s " + Lines(record.linesSwallowed);
    case CsvProblem::ReadError:
        return "lecture interrompue de l'entr\u00e9e avant la fin de la ligne : " +
               FrenchReason(readError);
    }
    return {};
}

void AddListItem(std::string &list, std::string_view item)
{
    if (!list.empty())
        list += ", ";
    list += item;
}

// A problem that leaves rows of the file unread: the run cannot succeed.
bool LosesRows(const CsvRecord &record)
{
    // An unclosed quote that took in no further line spoils only its own row, which makes the row
    // bad but not the run unusable.
    return record.problem == CsvProblem::TooLong || record.problem == CsvProblem::ReadError ||
           (record.problem == CsvProblem::UnterminatedQuote && record.linesSwallowed > 0);
}

// A header written for another delimiter: the option that reads it.
std::string DelimiterHint(const CsvRecord &header, char delimiter)
{
    const std::pair<char, std::string_view> candidates[] = {
        {';', "--delimiteur ';'"}, {'\t', "--delimiteur tab"}, {',', "--delimiteur ','"}};
    for (const auto &[candidate, option] : candidates) {
        if (candidate == delimiter)
            continue;
        // The header is already split at the delimiter in use, so another candidate inside a field
        // hints at a wrong choice. "sexe;frequence;qt_max;qt_min" read with ',' is a single field
        // holding ';', and the first candidate suggests --delimiteur ';'.
        for (std::size_t i = 0; i < header.count; ++i) {
            if (header.field(i).find(candidate) != std::string_view::npos)
                return " (s\u00e9parateur de champs diff\u00e9rent ? essayez " +
                       std::string(option) + ")";
        }
    }
    return {};
}

// Where each required column is in the header; the reason when it is unusable.
std::string LocateColumns(const CsvRecord &header, char delimiter, ColumnPlaces &where)
{
    where.fill(kAbsent);
    // Unknown columns are passed over: they are allowed anywhere and copied to the output.
    for (std::size_t i = 0; i < header.count; ++i) {
        const auto column = ColumnOf(header.field(i));
        if (!column)
            continue;
        if (where[*column] != kAbsent)
            return "colonne " + std::string(kColumnNames[*column]) + " en double";
        where[*column] = i;
    }
    std::string reasons;
    // Goes on after the first missing column so that one message names them all.
    for (std::size_t c = 0; c < kRequiredCount; ++c) {
        if (where[c] == kAbsent)
            AddReason(reasons, "colonne " + std::string(kColumnNames[c]) + " absente");
    }
    if (!reasons.empty())
        reasons += DelimiterHint(header, delimiter);
    return reasons;
}

// One pass over one input: readHeader fixes the column places and the width, then readRows takes
// each record through rowReasons and on to the output or the handler. `m_record`, `m_measures` and
// `m_line` are reused from row to row, so they describe the current row only. Either `out` or
// `handle` must be given, as a good row goes to `*m_handle` when `m_out` is null.
class BatchRun
{
public:
    // Writes the CSV to `out`, or hands the good rows to `handle` when `out`
    // is null.
    BatchRun(ByteSource &in, ByteSink *out, ByteSink &diagnostics, const BatchOptions &options,
             const RowHandler *handle = nullptr)
        : m_reader(in, options.delimiter), m_out(out), m_diagnostics(diagnostics),
          m_options(options),
          m_columns(options.decimalSeparator, options.delimiter, options.analyser), m_handle(handle)
    {
    }

    int run()
    {
        // Rows are read only after a usable header, since rowReasons relies on m_where and
        // m_width.
        const int status = readHeader() ? readRows() : kExitUnusable;
        m_diagnostics.flush();
        return status;
    }

private:
    void report(std::string_view message)
    {
        m_diagnostics.write(message);
        m_diagnostics.write("\n");
    }
    void reportLine(long long line, std::string_view message)
    {
        report("ligne " + CountText(line) + " : " + std::string(message));
    }

    bool readHeader();
    void warnOfResultColumns();
    int readRows();
    std::string rowReasons();
    void writeRow(std::string_view reasons);
    bool locatePatient();
    // Ends and sends what m_line holds, without clearing it: writeRow does that before the next
    // row. Must not be called in the rows mode, where m_out is null.
    bool writeLine()
    {
        m_line += m_lineEnd;
        return m_out->write(m_line);
    }

    CsvReader m_reader;
    ByteSink *m_out;
    ByteSink &m_diagnostics;
    BatchOptions m_options;
    ResultColumns m_columns;
    CsvRecord m_record;
    // For each Column, the index of its field in a row, filled by LocateColumns.
    ColumnPlaces m_where{};
    // The header's field count, which a good row must match exactly.
    std::size_t m_width = 0;
    std::string_view m_lineEnd = "\n";
    std::string m_line;
    TQTMeasures m_measures;
    const RowHandler *m_handle;
    std::size_t m_patient = kAbsent;
};

// The optional patient column of the rows mode; false when it is given twice.
bool BatchRun::locatePatient()
{
    // Runs through the whole header even after a match, as a second patient column has to be
    // noticed.
    for (std::size_t i = 0; i < m_record.count; ++i) {
        if (FoldCase(m_record.field(i)) != kPatientColumn)
            continue;
        if (m_patient != kAbsent) {
            reportLine(m_record.line, "en-t\u00eate incorrect : colonne patient en double");
            return false;
        }
        m_patient = i;
    }
    return true;
}

bool BatchRun::readHeader()
{
    // No record at all: either the input failed, or it ended with nothing but blank lines at most,
    // which the reader skips.
    if (!m_reader.next(m_record)) {
        report(m_reader.failed()
                   ? "lecture impossible de l'entr\u00e9e : " + FrenchReason(m_reader.error())
                   : "entr\u00e9e vide : aucun en-t\u00eate");
        return false;
    }
    std::string problem = ProblemText(m_record, m_reader.error());
    if (problem.empty())
        problem = LocateColumns(m_record, m_options.delimiter, m_where);
    if (!problem.empty()) {
        reportLine(m_record.line, "en-t\u00eate incorrect : " + problem);
        return false;
    }
    m_width = m_record.count;
    // The rows mode writes no CSV, so it needs neither the warning about result names nor an
    // output header.
    if (!m_out)
        return locatePatient();
    warnOfResultColumns();

    // The output keeps the input's byte order mark and line ends.
    m_lineEnd = m_record.endedWithCrLf ? "\r\n" : "\n";
    const char delimiter = m_options.delimiter;
    // m_line is still empty here, so the mark comes before the first field.
    if (m_reader.hadByteOrderMark())
        m_line += "\xEF\xBB\xBF";
    // Each input field is followed by a delimiter, including the last, because result columns come
    // after it.
    for (std::size_t i = 0; i < m_width; ++i) {
        AppendCsvField(m_line, m_record.field(i), delimiter);
        m_line += delimiter;
    }
    for (int f = 0; f < QTFieldCount; ++f) {
        m_line += ComponentName(static_cast<QTField>(f));
        m_line += delimiter;
    }
    // The analyser's names are separated by commas, which Redelimited adapts to the delimiter in
    // use. As "erreur" is appended directly, the text has to end with a separator.
    if (m_options.analyser) {
        std::string names;
        m_options.analyser->appendHeader(names);
        m_line += Redelimited(names, delimiter);
    }
    m_line += "erreur";
    // A failed write is reported with the rows' writes.
    writeLine();
    return true;
}

// An input whose columns are named like the results (an output read back)
// gets them a second time: said once, on the header's line.
void BatchRun::warnOfResultColumns()
{
    // Stays empty without an analyser, and the loop over its names then does not run.
    std::string analysis;
    if (m_options.analyser)
        m_options.analyser->appendHeader(analysis);
    const auto isResult = [&analysis](std::string_view name) {
        const std::string folded = FoldCase(name);
        for (int f = 0; f < QTFieldCount; ++f) {
            if (FoldCase(ComponentName(static_cast<QTField>(f))) == folded)
                return true;
        }
        // Cuts the names at the commas. With "a,b," `at` goes 0, 2, 4 and stops at the size, so
        // the final comma yields no empty name; a last name without a comma runs to the end of the
        // text.
        for (std::size_t at = 0; at < analysis.size();) {
            const std::size_t comma = analysis.find(',', at);
            if (FoldCase(std::string_view(analysis).substr(at, comma - at)) == folded)
                return true;
            at = comma == std::string::npos ? analysis.size() : comma + 1;
        }
        return folded == "erreur";
    };
    std::string named;
    long long count = 0;
    for (std::size_t i = 0; i < m_width; ++i) {
        if (!isResult(m_record.field(i)))
            continue;
        // Counts all the matches but names only the first three; with five, the message gives
        // three names and an ellipsis.
        if (++count <= 3)
            AddListItem(named, EchoedValue(m_record.field(i)));
    }
    if (count == 0)
        return;
    reportLine(
        m_record.line,
        "attention : " + CountText(count) + (count == 1 ? " colonne porte" : " colonnes portent") +
            " d\u00e9j\u00e0 le nom d'un r\u00e9sultat (" + named + (count > 3 ? ", \u2026" : "") +
            ") : une sortie relue ? Les r\u00e9sultats s'ajoutent apr\u00e8s, "
            "une seconde fois");
}

// Why the current record cannot be computed; empty when it can, and then
// m_measures holds its measures.
std::string BatchRun::rowReasons()
{
    const std::size_t count = m_record.count;
    std::string reasons;
    if (count != m_width)
        reasons = CountText(static_cast<long long>(count)) + (count == 1 ? " champ" : " champs") +
                  " au lieu de " + CountText(static_cast<long long>(m_width));
    // A short row is still examined, its missing fields read as empty, so that its other faults
    // are reported too. A row with too many fields is not: it is already refused, and its values
    // may be shifted.
    if (count <= m_width) {
        const auto value = [&](Column c) -> std::string_view {
            return m_where[c] < count ? m_record.field(m_where[c]) : std::string_view();
        };
        const MeasureTexts texts = {value(kSex), value(kHr), value(kQtMax), value(kQtMin)};
        const MeasureErrors errors =
            ReadMeasures(texts[0], texts[1], texts[2], texts[3], m_measures);
        if (!errors.empty())
            AddReason(reasons, MeasureErrorsText(errors, texts));
    }
    return reasons;
}

// Builds the row in m_line without its line end. Good or bad, the row gets the same number of
// columns as the header.
void BatchRun::writeRow(std::string_view reasons)
{
    const char delimiter = m_options.delimiter;
    m_line.clear();
    // Without quotes the bytes read are already the fields joined by the delimiter, so they are
    // copied whole. The count must match the header, or the results would land under the wrong
    // names.
    if (m_record.count == m_width && !m_record.plainText.empty()) {
        m_line += m_record.plainText;
        m_line += delimiter;
    } else {
        // Pads a short row and cuts a long one to the header's width: with 5 columns, a row of 3
        // fields gets two empty ones, and a row of 7 loses its last two.
        for (std::size_t i = 0; i < m_width; ++i) {
            if (i < m_record.count)
                AppendCsvField(m_line, m_record.field(i), delimiter);
            m_line += delimiter;
        }
    }
    if (reasons.empty()) {
        m_columns.appendTo(m_line, m_measures);
    } else {
        // One delimiter for each result leaves that many empty fields, each ended like a filled
        // one.
        m_line.append(QTFieldCount, delimiter);
        // Only the length of the analyser's text is used, one delimiter for each byte, so the
        // separator it writes does not matter.
        if (m_options.analyser) {
            std::string empty;
            m_options.analyser->appendEmptyColumns(empty);
            m_line.append(empty.size(), delimiter);
        }
        // Reasons are themselves joined with punctuation and may echo input, so they are quoted
        // when they hold the delimiter.
        AppendCsvField(m_line, reasons, delimiter);
    }
}

int BatchRun::readRows()
{
    bool anyBad = false;
    bool rowsLost = false;
    // The output is tested first, so that after a failed write no further record is read. Without
    // an output the test is skipped.
    while (!(m_out && m_out->failed()) && m_reader.next(m_record)) {
        std::string reasons = ProblemText(m_record, m_reader.error());
        if (m_record.problem == CsvProblem::TooLong || m_record.problem == CsvProblem::ReadError) {
            // Not read to its end: neither computed nor written.
            reportLine(m_record.line, reasons);
            rowsLost = true;
            break;
        }
        // A row with an unclosed quote is not computed, but with an output it is still written
        // with its reason.
        if (reasons.empty())
            reasons = rowReasons();
        // Stays true once set: later good rows cannot make up for lost ones.
        rowsLost = rowsLost || LosesRows(m_record);
        if (!reasons.empty()) {
            anyBad = true;
            reportLine(m_record.line, reasons);
        }
        if (m_out) {
            writeRow(reasons);
            writeLine();
        } else if (reasons.empty()) {
            // A row without reasons has the header's width, so the patient is empty here only when
            // the column is absent or its field is.
            const std::string_view patient =
                m_patient < m_record.count ? m_record.field(m_patient) : std::string_view();
            // The measures and the patient refer to m_measures and m_record, which the next row
            // overwrites: a handler must copy what it wants to keep.
            const RowOutcome outcome = (*m_handle)(BatchRow{m_record.line, m_measures, patient});
            if (outcome.kind != RowOutcome::Done)
                reportLine(m_record.line, outcome.message);
            // Ends the run at once. There is no output to flush in this mode, and run() still
            // flushes the diagnostics.
            if (outcome.kind == RowOutcome::Stop)
                return kExitUnusable;
            anyBad = anyBad || outcome.kind == RowOutcome::Noted;
        }
    }

    // Also reached after a break, so the rows written before a record that stopped the reading are
    // sent out. An output failure is reported whatever happened to the input.
    if (m_out && !m_out->flush()) {
        report("\u00e9criture impossible de la sortie : " + FrenchReason(m_out->error()));
        return kExitUnusable;
    }
    // An error between two records ends the loop without a message. One inside a record was
    // already reported with its line and set rowsLost, which prevents a second report.
    if (m_reader.failed() && !rowsLost) {
        report("lecture interrompue de l'entr\u00e9e : " + FrenchReason(m_reader.error()));
        return kExitUnusable;
    }
    // Lost rows outweigh bad ones: the status is 2 even when the other rows were good.
    if (rowsLost)
        return kExitUnusable;
    return anyBad ? kExitBadRows : kExitOk;
}

} // namespace

int RunBatch(ByteSource &in, ByteSink &out, ByteSink &diagnostics, const BatchOptions &options)
{
    return BatchRun(in, &out, diagnostics, options).run();
}

int RunRows(ByteSource &in, ByteSink &diagnostics, char delimiter, const RowHandler &handle)
{
    // The null output selects the rows mode. The '.' and the null analyser only complete
    // BatchOptions, as no result column is written in this mode.
    return BatchRun(in, nullptr, diagnostics, {'.', delimiter, nullptr}, &handle).run();
}

} // namespace tolvenar::cli
