// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The result columns of batch rows. A file has far fewer distinct measures
// than rows (the whole input domain holds 933,882 sex, rate and QT max
// triples), so the encoded columns are kept per triple together with the QT
// min they were made for, and a row repeating all four measures is copied
// rather than computed again; the analysis columns are kept in their short
// form (Analyser::appendKeptColumns). The engine itself keeps nothing
// between runs.

#include "calc/QTCalculation.h"
#include "cli/Analyser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::cli {

class ResultColumns
{
public:
    // With an `analyser`, its columns follow the results.
    ResultColumns(char decimalSeparator, char delimiter, const Analyser *analyser);

    // Appends to `line` the 40 result texts of `measures` (and the analysis
    // columns), each CSV-encoded and followed by the delimiter. The measures
    // must be checked ones (ReadMeasures): a sex item and integers within the
    // limits.
    void appendTo(std::string &line, const calc::TQTMeasures &measures);

    // What is kept is bounded: past this many bytes of columns, all is dropped.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 27;

private:
    struct Entry
    {
        int qtMin;
        std::uint32_t offset; // in m_kept
        std::uint32_t length;
        // The columns as written, then (up to length) the analysis columns'
        // short form when they are kept that way.
        std::uint32_t writtenLength;
    };

    // Appends the columns to `columns` and, when the analysis columns can be
    // kept short, their short form to `*shortForm`; returns whether they were.
    bool encode(const calc::TQTMeasures &measures, std::string &columns, std::string *shortForm);

    char m_decimalSeparator;
    char m_delimiter;
    const Analyser *m_analyser;
    std::vector<std::uint32_t> m_entryOf; // per triple: 1 + index in m_entries, 0 for none
    std::vector<Entry> m_entries;
    std::string m_kept;         // the columns of every entry, end to end
    std::string m_short;        // the short form of a computed row's analysis
    std::size_t m_analysed = 0; // how many bytes of that row the analysis wrote
    calc::TQTResults m_results;
    calc::TQTTexts m_texts;
    std::string m_outside; // for measures a check let through by mistake
};

// Comma-separated columns, each followed by ',' (as Analyser writes them),
// with `delimiter` instead.
std::string Redelimited(std::string_view commaColumns, char delimiter);

} // namespace tolvenar::cli
