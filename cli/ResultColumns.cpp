// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ResultColumns.h"

#include "cli/Csv.h"

#include <bit>
#include <cstdint>

namespace tolvenar::cli {

ResultColumns::ResultColumns(char decimalSeparator, char delimiter, const Analyser *analyser)
    : m_decimalSeparator(decimalSeparator), m_delimiter(delimiter), m_analyser(analyser),
      // The result texts hold digits, a sign and the decimal separator (and,
      // for a value that is not whole, an exponent): only the separator can
      // be a delimiter, and none is a quote or a line end.
      m_quoteTexts(decimalSeparator == delimiter)
{
}

void ResultColumns::appendTo(std::string &line, const calc::TQTMeasures &m)
{
    m_runner.calculate(m, m_results, m_texts, m_decimalSeparator, m_delimiter);
    const std::string_view joined = m_texts.joined();
    if (!m_quoteTexts) {
        line += joined;
    } else {
        // Only the texts that may hold the separator are looked at.
        std::size_t from = 0;
        for (std::uint64_t bits = m_texts.fractional; bits != 0; bits &= bits - 1) {
            const int f = std::countr_zero(bits);
            const std::size_t start = m_texts.start[static_cast<std::size_t>(f)];
            line.append(joined.substr(from, start - from));
            AppendCsvField(line, m_texts[static_cast<calc::QTField>(f)], m_delimiter);
            line += m_delimiter;
            from = m_texts.start[static_cast<std::size_t>(f) + 1];
        }
        line.append(joined.substr(from));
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
