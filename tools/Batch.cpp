/*
 * Turns a CSV of measures into the same CSV with result columns, one record at a time. The header
 * is read first and fixes what the later rows rely on: where the four required columns are, the
 * number of cells per line and the line end. Each row is then either calculated or given a reason,
 * and both paths write the same number of columns. One record and one line buffer are reused
 * throughout, so nothing from an earlier row may be held across a read.
 */
#include "tools/Batch.h"

#include "calc/MeasureInput.h"
#include "tools/Csv.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace tolvenar::tools {

namespace {

using namespace tolvenar::calc;

// The header's columns, by role.
enum Column : std::size_t
{
    kSex,
    kHr,
    kQtMax,
    kQtMin,
    kRequiredCount
};
// Indexed by Column, so the names must stay in the order of the enumerators; kRequiredCount comes
// last because it sizes the arrays.
constexpr std::array<std::string_view, kRequiredCount> kColumnNames = {"sexe", "frequence",
                                                                       "qt_max", "qt_min"};
// The largest size_t, which cannot be mistaken for a real column index.
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// Where each required column is in the header; the reason when it is unusable.
std::string LocateColumns(const CsvRecord &header, std::array<std::size_t, kRequiredCount> &where)
{
    where.fill(kAbsent);
    if (header.unterminated)
        return "guillemet non ferm\u00e9";
    for (std::size_t i = 0; i < header.count; ++i) {
        const std::string name = FoldCase(header.field(i));
        for (std::size_t c = 0; c < kRequiredCount; ++c) {
            if (name != kColumnNames[c])
                continue;
            // Names are compared after folding, so a header with both "QT_MAX" and "qt_max" is
            // refused here instead of one of them being picked silently.
            if (where[c] != kAbsent)
                return "colonne " + std::string(kColumnNames[c]) + " en double";
            where[c] = i;
        }
    }
    // Missing columns are gathered rather than reported one by one, so a single run names them
    // all.
    std::string reasons;
    for (std::size_t c = 0; c < kRequiredCount; ++c) {
        if (where[c] == kAbsent)
            AddReason(reasons, "colonne " + std::string(kColumnNames[c]) + " absente");
    }
    return reasons;
}

} // namespace

int RunBatch(std::istream &in, std::ostream &out, std::ostream &diagnostics, char decimalSeparator,
             const Analyser *analyser)
{
    CsvReader reader(in);
    CsvRecord record;
    // next returns false both at the end and on a read error; failed() tells the two apart.
    if (!reader.next(record)) {
        diagnostics << (reader.failed() ? "lecture impossible de l'entr\u00e9e\n"
                                        : "entr\u00e9e vide : aucun en-t\u00eate\n");
        return kExitUnusable;
    }
    std::array<std::size_t, kRequiredCount> where{};
    if (const std::string problem = LocateColumns(record, where); !problem.empty()) {
        diagnostics << "ligne " << record.line << " : en-t\u00eate incorrect : " << problem << '\n';
        return kExitUnusable;
    }

    // The output keeps the input's byte order mark and line ends.
    const std::string_view lineEnd = record.endedWithCrLf ? "\r\n" : "\n";
    // Taken now because the record is overwritten by the first data row.
    const std::size_t width = record.count;
    std::string line;
    if (reader.hadByteOrderMark())
        line += "\xEF\xBB\xBF";
    // Every column but the last is followed by its comma, so the optional analysis columns can be
    // added without knowing their neighbours.
    for (std::size_t i = 0; i < width; ++i) {
        AppendCsvField(line, record.field(i));
        line += ',';
    }
    for (int f = 0; f < QTFieldCount; ++f) {
        line += ComponentName(static_cast<QTField>(f));
        line += ',';
    }
    if (analyser)
        analyser->appendHeader(line);
    line += "erreur";
    line += lineEnd;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));

    TQTMeasures measures;
    TQTResults results;
    TQTTexts texts;
    bool anyBad = false;
    // Testing out first stops the reading as soon as a write has failed.
    while (out && reader.next(record)) {
        std::string reasons;
        if (record.unterminated) {
            reasons = "guillemet non ferm\u00e9";
        } else {
            if (record.count != width)
                reasons = IntegerText(static_cast<int>(record.count)) + " champs au lieu de " +
                          IntegerText(static_cast<int>(width));
            // A short row still has its measures checked, so one message can give both the wrong
            // count and the bad values. A row with too many cells gets only the count.
            if (record.count <= width) {
                const auto value = [&](Column c) -> std::string_view {
                    // With a header of 6 columns and qt_min at index 5, a row of 4 cells yields an
                    // empty text here instead of reading a leftover field of an earlier record.
                    return where[c] < record.count ? record.field(where[c]) : std::string_view();
                };
                const std::string bad =
                    ReadMeasures(value(kSex), value(kHr), value(kQtMax), value(kQtMin), measures);
                if (!bad.empty())
                    AddReason(reasons, bad);
            }
        }

        line.clear();
        // Pads short rows and cuts long ones to the header's width, which keeps the result columns
        // aligned.
        for (std::size_t i = 0; i < width; ++i) {
            if (i < record.count)
                AppendCsvField(line, record.field(i));
            line += ',';
        }
        // No reasons means ReadMeasures accepted this very row, so measures cannot be left over
        // from the previous one.
        if (reasons.empty()) {
            CalculateQT(measures, results, texts, decimalSeparator);
            for (int f = 0; f < QTFieldCount; ++f) {
                // With ',' as decimal separator a ratio such as 0,95 holds the delimiter and has
                // to be quoted.
                AppendCsvField(line, texts[static_cast<QTField>(f)]);
                line += ',';
            }
            if (analyser)
                analyser->appendColumns(line, measures, results);
        } else {
            anyBad = true;
            // One comma per result, matching the commas of the calculated branch.
            line.append(QTFieldCount, ',');
            if (analyser)
                analyser->appendEmptyColumns(line);
            AppendCsvField(line, reasons);
            diagnostics << "ligne " << record.line << " : " << reasons << '\n';
        }
        line += lineEnd;
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }

    // Buffered output may fail only when flushed, so the stream is tested after this.
    out.flush();
    if (!out) {
        diagnostics << "\u00e9criture impossible de la sortie\n";
        return kExitUnusable;
    }
    // Checked before anyBad, since an interrupted input outranks bad rows: the status is then 2,
    // not 1.
    if (reader.failed()) {
        diagnostics << "lecture interrompue de l'entr\u00e9e\n";
        return kExitUnusable;
    }
    return anyBad ? kExitBadRows : kExitOk;
}

} // namespace tolvenar::tools
