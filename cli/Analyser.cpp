// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Analyser.h"

#include "calc/QtcStatistics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tolvenar::cli {

namespace {

using namespace tolvenar::calc;

std::string IntText(int value)
{
    char buf[16];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

} // namespace

Analyser::Analyser(const QtcCriteriaSet &set, char decimalSeparator)
    : m_set(set), m_decimalSeparator(decimalSeparator), m_classes(QtcSetClasses(set))
{
    for (const QtcClass &cls : m_classes) {
        const std::string label = QtcClassLabel(cls, set);
        m_labels.push_back(label);
        std::array<char, kLabelBlock> block{};
        if (label.size() + 1 > block.size())
            throw std::logic_error("class label longer than its block");
        std::copy(label.begin(), label.end(), block.begin());
        block[label.size()] = ',';
        m_labelBlocks.push_back(block);
    }
    if (m_classes.size() > std::tuple_size_v<decltype(Row::counts)>)
        throw std::logic_error("too many classes in a criteria set");
    // A class changes only at a threshold or one past it: walking the shown
    // range once gives every step for each sex choice.
    for (const QtcRow &row : set.rows) {
        if (row.thresholdMs <= kScanLow || row.thresholdMs >= kScanHigh)
            throw std::logic_error("criteria threshold outside the scanned range");
    }
    for (int sex = 0; sex < 3; ++sex) {
        Steps &steps = m_steps[sex];
        for (int v = kScanLow; v <= kScanHigh; ++v) {
            const QtcClass cls = ClassifyQtc(set, v, static_cast<QtcSex>(sex));
            const auto index = static_cast<std::uint8_t>(
                std::find(m_classes.begin(), m_classes.end(), cls) - m_classes.begin());
            if (steps.count > 0 && steps.step[steps.count - 1].cls == index)
                continue;
            if (steps.count == steps.step.size())
                throw std::logic_error("too many class changes in a criteria set");
            const int from = steps.count == 0 ? std::numeric_limits<int>::min() : v;
            steps.step[steps.count] = {from, index};
            ++steps.count;
        }
    }

    if (!set.formulas.empty()) {
        m_leadFormula = std::string(ComponentName(set.formulas.front()));
        m_leadIndex =
            int(std::find(kCorrectedFields.begin(), kCorrectedFields.end(), set.formulas.front()) -
                kCorrectedFields.begin());
    }
    m_names.emplace_back("criteres");
    m_names.emplace_back("classe_criteres");
    m_names.emplace_back("formule_criteres");
    for (const QTField field : kCorrectedFields)
        m_names.push_back("classe_" + std::string(ComponentName(field)));
    for (const char *name :
         {"qtc_minimum", "qtc_maximum", "qtc_etendue", "qtc_premier_quartile", "qtc_mediane",
          "qtc_troisieme_quartile", "qtc_moyenne", "qtc_ecart_type"})
        m_names.emplace_back(name);
    // The sex is always given to the calculator: "sexe à préciser" is never counted.
    for (const QtcClass &cls : m_classes) {
        if (cls.kind != QtcKind::NeedsSex)
            m_names.push_back("nb_" + QtcClassKey(cls, m_set));
    }
    m_names.emplace_back("classe_EditDISPERSION");
    // Every column in its largest form (a block, a statistic in quotes) fits.
    if (m_names.size() * (kLabelBlock + kQtcStatisticMaxChars) > kColumnBytes)
        throw std::logic_error("too many analysis columns for the row buffer");
}

Analyser::Row Analyser::analyse(const TQTMeasures &measures, const TQTResults &results) const
{
    // One ordering serves the statistics and the classes. A value's place is
    // the count of smaller values, taken without branches: 27 values sort
    // this way faster than by exchanges, whose comparisons the processor
    // cannot foresee. The values are padded to a whole number of lanes with
    // one that is never smaller.
    std::array<int, 28> values;
    values.back() = std::numeric_limits<int>::max();
    const CorrectedValues corrected = CorrectedValuesOf(results);
    std::copy(corrected.begin(), corrected.end(), values.begin());
    std::array<std::uint8_t, kCorrectedCount> rankOf;
    CorrectedValues sorted;
    sorted.fill(std::numeric_limits<int>::min());
    for (std::size_t i = 0; i < kCorrectedCount; ++i) {
        const int v = values[i];
        int smaller = 0;
        for (const int w : values)
            smaller += w < v;
        rankOf[i] = static_cast<std::uint8_t>(smaller);
        sorted[std::size_t(smaller)] = v;
    }
    // Equal values share the first place of their run; the places after it
    // take the value before them.
    for (std::size_t r = 1; r < kCorrectedCount; ++r)
        sorted[r] = std::max(sorted[r], sorted[r - 1]);

    // Ascending, the values meet the class steps in order.
    const Steps &steps = m_steps[static_cast<std::size_t>(QtcSexFromItemText(measures.SEX))];
    Row row;
    row.counts.fill(0);
    std::array<std::uint8_t, kCorrectedCount> classAt;
    std::size_t k = 0;
    for (std::size_t r = 0; r < kCorrectedCount; ++r) {
        while (k + 1 < steps.count && sorted[r] >= steps.step[k + 1].from)
            ++k;
        classAt[r] = steps.step[k].cls;
        ++row.counts[classAt[r]];
    }
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        row.classes[i] = classAt[rankOf[i]];
    row.lead = m_leadIndex < 0 ? kNoLead : row.classes[std::size_t(m_leadIndex)];
    row.statistics = QtcStatisticsOfSorted(sorted);
    row.dispersion = ClassifyDispersion(static_cast<int>(results.DISPERSION));
    return row;
}

void Analyser::appendLines(std::string &out, const TQTMeasures &measures,
                           const TQTResults &results) const
{
    const Row row = analyse(measures, results);
    std::size_t n = 0;
    const auto put = [&](std::string_view text) {
        out += m_names[n++];
        out += '\t';
        out += text;
        out += '\n';
    };
    put(m_set.shortName);
    put(row.lead == kNoLead ? std::string_view() : std::string_view(m_labels[row.lead]));
    put(m_leadFormula);
    for (const std::uint8_t c : row.classes)
        put(m_labels[c]);
    const QtcStatistics &s = row.statistics;
    for (const int v : {s.minimum, s.maximum, s.spread})
        put(IntText(v));
    for (const double v : {s.firstQuartile, s.median, s.thirdQuartile, s.mean, s.standardDeviation})
        put(FormatQtcStatistic(v, m_decimalSeparator));
    for (std::size_t c = 0; c < m_classes.size(); ++c) {
        if (m_classes[c].kind != QtcKind::NeedsSex)
            put(IntText(row.counts[c]));
    }
    put(DispersionClassLabel(row.dispersion));
}

void Analyser::appendHeader(std::string &line) const
{
    for (const std::string &name : m_names) {
        line += name;
        line += ',';
    }
}

void Analyser::appendColumns(std::string &line, const TQTMeasures &measures,
                             const TQTResults &results) const
{
    // The batch writes these columns on every row: they are put together on
    // the stack, the class labels as blocks of one size, and appended at
    // once. No text but the fractional statistics can hold a comma (labels,
    // short names, integers).
    const Row row = analyse(measures, results);
    char buf[kColumnBytes];
    char *p = buf;
    const auto text = [&](std::string_view t) {
        p = std::copy(t.begin(), t.end(), p);
        *p++ = ',';
    };
    const auto integer = [&](int v) {
        p = std::to_chars(p, p + 12, v).ptr;
        *p++ = ',';
    };
    const bool quoted = m_decimalSeparator == ',';
    const auto fraction = [&](double v) {
        *p = '"';
        p += quoted;
        p = WriteQtcStatistic(v, m_decimalSeparator, p);
        *p = '"';
        p += quoted;
        *p++ = ',';
    };

    text(m_set.shortName);
    text(row.lead == kNoLead ? std::string_view() : std::string_view(m_labels[row.lead]));
    text(m_leadFormula);
    for (const std::uint8_t c : row.classes) {
        std::memcpy(p, m_labelBlocks[c].data(), kLabelBlock);
        p += m_labels[c].size() + 1;
    }
    const QtcStatistics &s = row.statistics;
    integer(s.minimum);
    integer(s.maximum);
    integer(s.spread);
    fraction(s.firstQuartile);
    fraction(s.median);
    fraction(s.thirdQuartile);
    fraction(s.mean);
    fraction(s.standardDeviation);
    for (std::size_t c = 0; c < m_classes.size(); ++c) {
        if (m_classes[c].kind != QtcKind::NeedsSex)
            integer(row.counts[c]);
    }
    text(DispersionClassLabel(row.dispersion));
    line.append(buf, p);
}

void Analyser::appendEmptyColumns(std::string &line) const
{
    line.append(m_names.size(), ',');
}

std::string CriteriaNames()
{
    std::string names;
    for (const QtcCriteriaSet &set : QtcCriteriaSets()) {
        if (!names.empty())
            names += ", ";
        names += set.shortName;
    }
    return names;
}

std::string CriteriaHelp(std::size_t indent)
{
    std::string help;
    for (const QtcCriteriaSet &set : QtcCriteriaSets()) {
        help.append(indent, ' ');
        help += set.shortName;
        help.append(set.shortName.size() < 16 ? 16 - set.shortName.size() : 1, ' ');
        help += set.title;
        if (&set == &DefaultQtcCriteriaSet())
            help += " (par d\u00e9faut)";
        help += '\n';
    }
    return help;
}

} // namespace tolvenar::cli
