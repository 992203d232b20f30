#pragma once

// The result columns of batch rows. A file has far fewer distinct measures
// than rows (the whole input domain holds 187,562 sex, rate and QT max
// triples), so the encoded columns are kept per triple together with the QT
// min they were made for, and a row repeating all four measures is copied
// rather than computed again. The engine itself keeps nothing between runs.

#include "calc/QTCalculation.h"
#include "tools/Analyse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::tools {

class ResultColumns
{
public:
    // With an `analyser`, its columns follow the results.
    ResultColumns(char decimalSeparator, char delimiter, const Analyser *analyser);

    // The 40 result texts of `measures` (and the analysis columns), each
    // CSV-encoded and followed by the delimiter. The measures must be checked ones (ReadMeasures):
    // a sex item and integers within the limits. Valid until the next call.
    std::string_view of(const calc::TQTMeasures &measures);

    // What is kept is bounded: past this many bytes of columns, all is dropped.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 27;

private:
    struct Entry
    {
        int qtMin;
        std::uint32_t offset; // in m_kept
        std::uint32_t length;
    };

    void encode(const calc::TQTMeasures &measures, std::string &columns);

    char m_decimalSeparator;
    char m_delimiter;
    const Analyser *m_analyser;
    std::vector<std::uint32_t> m_entryOf; // per triple: 1 + index in m_entries, 0 for none
    std::vector<Entry> m_entries;
    std::string m_kept;  // the columns of every entry, end to end
    std::string m_fresh; // the columns just computed
    calc::TQTResults m_results;
    calc::TQTTexts m_texts;
    std::string m_outside; // for measures a check let through by mistake
};

// Comma-separated columns, each followed by ',' (as Analyser writes them),
// with `delimiter` instead.
std::string Redelimited(std::string_view commaColumns, char delimiter);

} // namespace tolvenar::tools
