// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ResultColumns.h"

#include "cli/Csv.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace tolvenar::cli {

namespace {

constexpr int kRateCount = 500 - 10 + 1;
constexpr int kQtCount = 1000 - 50 + 1;
constexpr std::size_t kTripleCount = std::size_t{2} * kRateCount * kQtCount;

// The kept columns grow by hundreds of bytes a row into fresh memory: in
// pages of 2 MiB, the system takes one fault where it took 512. Advice only:
// where it is not followed, nothing changes but the speed.
void AdviseHugePages(char *data, std::size_t size)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

ResultColumns::ResultColumns(char decimalSeparator, char delimiter, const Analyser *analyser)
    : m_decimalSeparator(decimalSeparator), m_delimiter(delimiter), m_analyser(analyser)
{
}

void ResultColumns::appendTo(std::string &line, const calc::TQTMeasures &m)
{
    const auto whole = [](double v, int low, int high) {
        return v >= low && v <= high && v == static_cast<int>(v);
    };
    const bool male = m.SEX == "Masculin";
    const bool inDomain = (male || m.SEX == "F\u00e9minin") && whole(m.FREQUENCE, 10, 500) &&
                          whole(m.MAXIMAL, 50, 1000) && whole(m.MINIMAL, 50, 1000);
    assert(inDomain);
    if (!inDomain) {
        m_outside.clear();
        encode(m, m_outside, nullptr);
        line += m_outside;
        return;
    }

    const int rate = static_cast<int>(m.FREQUENCE);
    const int qtMax = static_cast<int>(m.MAXIMAL);
    const int qtMin = static_cast<int>(m.MINIMAL);
    if (m_entryOf.empty()) {
        m_entryOf.resize(kTripleCount, 0);
        // Address space only: pages are touched as columns are kept, and the
        // store never moves, so keeping a row costs no copy of the others.
        m_kept.reserve(kMaxKeptBytes);
        AdviseHugePages(m_kept.data(), m_kept.capacity());
    }
    std::uint32_t &entryOf = m_entryOf[(static_cast<std::size_t>(!male) * kRateCount +
                                        static_cast<std::size_t>(rate - 10)) *
                                           kQtCount +
                                       static_cast<std::size_t>(qtMax - 50)];
    if (entryOf != 0) {
        const Entry &e = m_entries[entryOf - 1];
        if (e.qtMin == qtMin) {
            const std::string_view kept = std::string_view(m_kept).substr(e.offset, e.length);
            line += kept.substr(0, e.writtenLength);
            if (e.writtenLength < e.length)
                m_analyser->appendKeptColumns(line, kept.substr(e.writtenLength));
            return;
        }
    }

    m_short.clear();
    // Encoded straight into the line and kept from there: a row computed is
    // copied once, into the store. Kept short, the analysis columns take a
    // third of their bytes: less fresh memory for files whose rows do not
    // repeat.
    const std::size_t start = line.size();
    const bool shortened = encode(m, line, &m_short);
    const std::string_view fresh = std::string_view(line).substr(start);
    const std::size_t written = shortened ? fresh.size() - m_analysed : fresh.size();
    const std::size_t length = written + m_short.size();
    if (m_kept.size() + length > kMaxKeptBytes) {
        std::fill(m_entryOf.begin(), m_entryOf.end(), 0);
        m_entries.clear();
        m_kept.clear();
    }
    const Entry e{qtMin, static_cast<std::uint32_t>(m_kept.size()),
                  static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(written)};
    m_kept.append(fresh.data(), written);
    m_kept += m_short;
    if (entryOf != 0) {
        m_entries[entryOf - 1] = e;
    } else {
        m_entries.push_back(e);
        entryOf = static_cast<std::uint32_t>(m_entries.size());
    }
}

bool ResultColumns::encode(const calc::TQTMeasures &m, std::string &columns, std::string *shortForm)
{
    calc::CalculateQT(m, m_results, m_texts, m_decimalSeparator);
    for (int f = 0; f < calc::QTFieldCount; ++f) {
        const std::string &text = m_texts[static_cast<calc::QTField>(f)];
        // Numbers rarely need quotes: the check in line, the quoting apart.
        if (NeedsCsvQuotes(text, m_delimiter))
            AppendCsvField(columns, text, m_delimiter);
        else
            columns.append(text);
        columns += m_delimiter;
    }
    m_analysed = 0;
    if (!m_analyser)
        return false;
    const std::size_t results = columns.size();
    if (m_delimiter == ',') {
        m_analyser->appendColumns(columns, m, m_results, shortForm);
        m_analysed = columns.size() - results;
        return shortForm != nullptr;
    }
    std::string analysed;
    m_analyser->appendColumns(analysed, m, m_results);
    columns += Redelimited(analysed, m_delimiter);
    return false;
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
