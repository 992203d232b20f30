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

Analyser::Block Analyser::BlockOf(std::string_view text)
{
    Block block;
    if (text.size() + 1 > block.text.size())
        throw std::logic_error("analysis text longer than its block");
    std::copy(text.begin(), text.end(), block.text.begin());
    block.text[text.size()] = ',';
    block.size = text.size() + 1;
    return block;
}

Analyser::Analyser(const QtcCriteriaSet &set, char decimalSeparator)
    : m_set(set), m_decimalSeparator(decimalSeparator), m_classes(QtcSetClasses(set))
{
    for (const QtcClass &cls : m_classes) {
        m_labels.push_back(QtcClassLabel(cls, set));
        m_classBlocks.push_back(BlockOf(m_labels.back()));
    }
    m_classBlocks.push_back(BlockOf({})); // no lead formula
    if (m_classes.size() > std::tuple_size_v<decltype(Row::counts)>)
        throw std::logic_error("too many classes in a criteria set");
    // Outside the scanned range the class is that of its nearest end: no
    // threshold lies there.
    for (const QtcRow &row : set.rows) {
        if (row.thresholdMs <= kScanLow || row.thresholdMs >= kScanHigh)
            throw std::logic_error("criteria threshold outside the scanned range");
    }
    // A class changes only at a threshold or one past it: walking the range
    // once gives every step for each sex choice.
    for (int sex = 0; sex < 3; ++sex) {
        Steps &steps = m_steps[std::size_t(sex)];
        for (int v = kScanLow; v <= kScanHigh; ++v) {
            const QtcClass cls = ClassifyQtc(set, v, static_cast<QtcSex>(sex));
            const auto index = static_cast<std::uint8_t>(
                std::find(m_classes.begin(), m_classes.end(), cls) - m_classes.begin());
            if (steps.count > 0 && steps.cls[steps.count - 1] == index)
                continue;
            if (steps.count == steps.cls.size())
                throw std::logic_error("too many class changes in a criteria set");
            if (steps.count > 0)
                steps.last[steps.count - 1] = v - 1;
            steps.cls[steps.count++] = index;
        }
        if (steps.count < 2)
            throw std::logic_error("a criteria set with one class for every QTc");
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
    for (std::size_t c = 0; c < m_classes.size(); ++c) {
        if (m_classes[c].kind != QtcKind::NeedsSex) {
            m_names.push_back("nb_" + QtcClassKey(m_classes[c], m_set));
            m_counted.push_back(static_cast<std::uint8_t>(c));
        }
    }
    m_names.emplace_back("classe_EditDISPERSION");
    // Every column in its largest form (a block, a statistic in quotes) fits.
    if (m_names.size() * (kLabelBlock + kQtcStatisticMaxChars) > kColumnBytes)
        throw std::logic_error("too many analysis columns for the row buffer");
    m_setBlock = BlockOf(m_set.shortName);
    m_formulaBlock = BlockOf(m_leadFormula);
    for (const DispersionClass cls : {DispersionClass::WithinLandmark,
                                      DispersionClass::AboveLandmark, DispersionClass::Negative})
        m_dispersionBlocks[static_cast<std::size_t>(cls)] = BlockOf(DispersionClassLabel(cls));
}

Analyser::Row Analyser::analyse(const TQTMeasures &measures, const TQTResults &results) const
{
    const CorrectedValues values = CorrectedValuesOf(results);
    const Steps &steps = m_steps[static_cast<std::size_t>(QtcSexFromItemText(measures.SEX))];
    // A value's step is the count of steps it lies past, taken for all the
    // values at once step by step: no branch, and the compiler compares four
    // values at a time. One more value, past no step, makes whole groups of
    // four. How many values lie past each step gives the counts.
    std::array<int, kCorrectedCount + 1> all;
    for (std::size_t i = 0; i < values.size(); ++i)
        all[i] = values[i];
    all.back() = std::numeric_limits<int>::min();
    // Every set has a step below the shown range and one above it: the
    // first comparison gives the steps their start (rather than zeros,
    // which GCC 12 would clear in memory it then does not read).
    std::array<int, kCorrectedCount + 1> step;
    std::array<int, std::tuple_size_v<decltype(Steps::last)>> past{};
    for (std::size_t s = 0; s + 1 < steps.count; ++s) {
        const int last = steps.last[s];
        int count = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const int beyond = all[i] > last;
            step[i] = (s == 0 ? 0 : step[i]) + beyond;
            count += beyond;
        }
        past[s] = count;
    }
    Row row;
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        row.classes[i] = steps.cls[static_cast<std::size_t>(step[i])];
    row.counts.fill(0);
    int reaching = kCorrectedCount; // the values at this step or past it
    for (std::size_t s = 0; s < steps.count; ++s) {
        const int beyond = s + 1 < steps.count ? past[s] : 0;
        row.counts[steps.cls[s]] += reaching - beyond;
        reaching = beyond;
    }
    row.statistics = QtcStatisticsOfSorted(SortQtcValues(values));
    row.lead = m_leadIndex < 0 ? static_cast<std::uint8_t>(m_classes.size())
                               : row.classes[std::size_t(m_leadIndex)];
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
    put(row.lead == m_classes.size() ? std::string_view() : std::string_view(m_labels[row.lead]));
    put(m_leadFormula);
    for (const std::uint8_t c : row.classes)
        put(m_labels[c]);
    const QtcStatistics &s = row.statistics;
    for (const int v : {s.minimum, s.maximum, s.spread})
        put(IntText(v));
    for (const double v : {s.firstQuartile, s.median, s.thirdQuartile, s.mean, s.standardDeviation})
        put(FormatQtcStatistic(v, m_decimalSeparator));
    for (const std::uint8_t c : m_counted)
        put(IntText(row.counts[c]));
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
    // the stack, every text as a block of one size, and appended at once. No
    // text but the fractional statistics can hold a comma (labels, short
    // names, integers).
    const Row row = analyse(measures, results);
    char buf[kColumnBytes];
    char *p = buf;
    const auto block = [&](const Block &b) {
        // Most texts fit the first part: the branch goes mostly one way.
        std::memcpy(p, b.text.data(), kBlockHead);
        if (b.size > kBlockHead)
            std::memcpy(p + kBlockHead, b.text.data() + kBlockHead, kLabelBlock - kBlockHead);
        p += b.size;
    };
    const auto integer = [&](int v) {
        p = WriteQtcInteger(v, p);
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

    block(m_setBlock);
    block(m_classBlocks[row.lead]);
    block(m_formulaBlock);
    for (const std::uint8_t c : row.classes)
        block(m_classBlocks[c]);
    const QtcStatistics &s = row.statistics;
    integer(s.minimum);
    integer(s.maximum);
    integer(s.spread);
    fraction(s.firstQuartile);
    fraction(s.median);
    fraction(s.thirdQuartile);
    fraction(s.mean);
    fraction(s.standardDeviation);
    for (const std::uint8_t c : m_counted)
        integer(row.counts[c]);
    block(m_dispersionBlocks[static_cast<std::size_t>(row.dispersion)]);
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
