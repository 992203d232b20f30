#include "tools/Batch.h"

#include "tools/Csv.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace tolvenar::tools {

namespace {

using namespace tolvenar::calc;

constexpr std::string_view kMale = "Masculin";
constexpr std::string_view kFemale = "F\u00e9minin";

// Lower case for ASCII letters and for É (the only non-ASCII letter a sex
// text can hold), byte for byte on UTF-8.
std::string FoldCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') {
            folded.push_back(static_cast<char>(ch - 'A' + 'a'));
        } else if (ch == '\xC3' && i + 1 < text.size() && text[i + 1] == '\x89') {
            folded += "\xC3\xA9";
            ++i;
        } else {
            folded.push_back(ch);
        }
    }
    return folded;
}

std::string ToText(int value)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void AddReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += " ; ";
    reasons += reason;
}

// Reads one integer measure into `value`; on failure adds the reason.
void ReadInteger(std::string_view name, std::string_view text, int low, int high, double &value,
                 std::string &reasons)
{
    std::string prefix = std::string(name) + " : ";
    if (text.empty()) {
        AddReason(reasons, prefix + "valeur absente");
        return;
    }
    int parsed = 0;
    try {
        parsed = ParseMeasure(text);
    } catch (const ConversionError &e) {
        AddReason(reasons, prefix + e.what());
        return;
    }
    if (parsed < low || parsed > high) {
        AddReason(reasons, prefix + ToText(parsed) + " hors des limites (" + ToText(low) +
                               " \u00e0 " + ToText(high) + ")");
        return;
    }
    value = parsed;
}

// The header's columns, by role.
enum Column : std::size_t
{
    kSex,
    kHr,
    kQtMax,
    kQtMin,
    kRequiredCount
};
constexpr std::array<std::string_view, kRequiredCount> kColumnNames = {"sexe", "frequence",
                                                                       "qt_max", "qt_min"};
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
            if (where[c] != kAbsent)
                return "colonne " + std::string(kColumnNames[c]) + " en double";
            where[c] = i;
        }
    }
    std::string reasons;
    for (std::size_t c = 0; c < kRequiredCount; ++c) {
        if (where[c] == kAbsent)
            AddReason(reasons, "colonne " + std::string(kColumnNames[c]) + " absente");
    }
    return reasons;
}

} // namespace

std::optional<std::string> SexItemText(std::string_view text)
{
    const std::string folded = FoldCase(text);
    if (folded == "masculin" || folded == "m" || folded == "h")
        return std::string(kMale);
    if (folded == "f\u00e9minin" || folded == "f")
        return std::string(kFemale);
    return std::nullopt;
}

std::string ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                         std::string_view qtMin, TQTMeasures &measures)
{
    std::string reasons;
    if (sex.empty()) {
        AddReason(reasons, "sexe : valeur absente");
    } else if (auto item = SexItemText(sex)) {
        measures.SEX = std::move(*item);
    } else {
        AddReason(reasons,
                  "sexe : '" + std::string(sex) + "' inconnu (Masculin, F\u00e9minin, M, F ou H)");
    }
    ReadInteger("frequence", hr, 10, 500, measures.FREQUENCE, reasons);
    ReadInteger("qt_max", qtMax, 50, 1000, measures.MAXIMAL, reasons);
    ReadInteger("qt_min", qtMin, 50, 1000, measures.MINIMAL, reasons);
    return reasons;
}

int RunBatch(std::istream &in, std::ostream &out, std::ostream &diagnostics, char decimalSeparator,
             const Analyser *analyser)
{
    CsvReader reader(in);
    CsvRecord record;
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
    const std::size_t width = record.count;
    std::string line;
    if (reader.hadByteOrderMark())
        line += "\xEF\xBB\xBF";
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
    while (out && reader.next(record)) {
        std::string reasons;
        if (record.unterminated) {
            reasons = "guillemet non ferm\u00e9";
        } else {
            if (record.count != width)
                reasons = ToText(static_cast<int>(record.count)) + " champs au lieu de " +
                          ToText(static_cast<int>(width));
            if (record.count <= width) {
                const auto value = [&](Column c) -> std::string_view {
                    return where[c] < record.count ? record.field(where[c]) : std::string_view();
                };
                const std::string bad =
                    ReadMeasures(value(kSex), value(kHr), value(kQtMax), value(kQtMin), measures);
                if (!bad.empty())
                    AddReason(reasons, bad);
            }
        }

        line.clear();
        for (std::size_t i = 0; i < width; ++i) {
            if (i < record.count)
                AppendCsvField(line, record.field(i));
            line += ',';
        }
        if (reasons.empty()) {
            CalculateQT(measures, results, texts, decimalSeparator);
            for (int f = 0; f < QTFieldCount; ++f) {
                AppendCsvField(line, texts[static_cast<QTField>(f)]);
                line += ',';
            }
            if (analyser)
                analyser->appendColumns(line, measures, results);
        } else {
            anyBad = true;
            line.append(QTFieldCount, ',');
            if (analyser)
                analyser->appendEmptyColumns(line);
            AppendCsvField(line, reasons);
            diagnostics << "ligne " << record.line << " : " << reasons << '\n';
        }
        line += lineEnd;
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }

    out.flush();
    if (!out) {
        diagnostics << "\u00e9criture impossible de la sortie\n";
        return kExitUnusable;
    }
    if (reader.failed()) {
        diagnostics << "lecture interrompue de l'entr\u00e9e\n";
        return kExitUnusable;
    }
    return anyBad ? kExitBadRows : kExitOk;
}

} // namespace tolvenar::tools
