// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The result columns of batch rows.

#include "calc/QTCalculation.h"
#include "cli/Analyser.h"

#include <string>
#include <string_view>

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

private:
    char m_decimalSeparator;
    char m_delimiter;
    const Analyser *m_analyser;
    calc::QTRunner m_runner;
    calc::TQTResults m_results;
    bool m_quoteTexts; // some result texts hold the delimiter
    calc::TQTTextLine m_texts;
    std::string m_analysed; // the analysis columns, for another delimiter than ','
};

// Comma-separated columns, each followed by ',' (as Analyser writes them),
// with `delimiter` instead.
std::string Redelimited(std::string_view commaColumns, char delimiter);

} // namespace tolvenar::cli
