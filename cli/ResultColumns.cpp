// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ResultColumns.h"

#include "cli/Csv.h"

namespace tolvenar::cli {

ResultColumns::ResultColumns(char decimalSeparator, char delimiter, const Analyser *analyser)
    : m_decimalSeparator(decimalSeparator), m_delimiter(delimiter), m_analyser(analyser)
{
}

void ResultColumns::appendTo(std::string &line, const calc::TQTMeasures &m)
{
    calc::CalculateQT(m, m_results, m_texts, m_decimalSeparator);
    for (int f = 0; f < calc::QTFieldCount; ++f) {
        const std::string &text = m_texts[static_cast<calc::QTField>(f)];
        // Numbers rarely need quotes: the check in line, the quoting apart.
        if (NeedsCsvQuotes(text, m_delimiter))
            AppendCsvField(line, text, m_delimiter);
        else
            line.append(text);
        line += m_delimiter;
    }
    if (!m_analyser)
        return;
    if (m_delimiter == ',') {
        m_analyser->appendColumns(line, m, m_results);
        return;
    }
    m_analysed.clear();
    m_analyser->appendColumns(m_analysed, m, m_results);
    line += Redelimited(m_analysed, m_delimiter);
}

std::string Redelimited(std::string_view commaColumns, char delimiter)
{
    if (delimiter == ',')
        return std::string(commaColumns);
    std::string out;
    std::string field;
    std::size_t i = 0;
    while (i < commaColumns.size()) {
        field.clear();
        if (commaColumns[i] == '"') {
            for (++i; i < commaColumns.size(); ++i) {
                if (commaColumns[i] == '"') {
                    if (i + 1 < commaColumns.size() && commaColumns[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += commaColumns[i];
                }
            }
        }
        const std::size_t comma = commaColumns.find(',', i);
        const std::size_t end = comma == std::string_view::npos ? commaColumns.size() : comma;
        field.append(commaColumns.substr(i, end - i));
        AppendCsvField(out, field, delimiter);
        out += delimiter;
        i = end + 1;
    }
    return out;
}

} // namespace tolvenar::cli
