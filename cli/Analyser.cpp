// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Analyser.h"

#include "calc/QtcStatistics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvenar::cli {

namespace {

using namespace tolvenar::calc;

std::string IntText(int value)
{
    char buf[16];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// Most sets have at most four steps for a sex: each value is compared with
// the three upper ones, and its class is the first one's plus the change at
// each step it passes. The unused steps start at the largest int, which no
// shown value reaches. The counts come from how many values pass each step.
template <typename Steps, typename Classes, typename Counts>
void ClassifyByFourSteps(const ShortCorrectedValues &values, const Steps &steps, Classes &classes,
                         Counts &counts)
{
    const auto passedAt = [&](int k) { return steps.step[static_cast<std::size_t>(k)]; };
    int passed[4] = {kCorrectedCount, 0, 0, 0};
#if defined(__SSE2__)
    // Eight values at a time in 16 bits; the five places after the 27 hold
    // the smallest 16-bit value, which passes no step (all are above -1001).
    // Saturated: a value beyond 16 bits stays on the same side of every step.
    __m128i v[4];
    for (int r = 0; r < 4; ++r)
        v[r] = _mm_load_si128(reinterpret_cast<const __m128i *>(values.values.data() + 8 * r));
    v[3] = _mm_or_si128(
        v[3], _mm_setr_epi16(0, 0, 0, INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN));
    static_assert(kCorrectedCount == 27, "padding from lane 3 of the fourth register");
    __m128i cls[4];
    for (__m128i &c : cls)
        c = _mm_set1_epi16(passedAt(0).cls);
    for (int k = 1; k < 4; ++k) {
        // v >= from as v > from - 1, both within 16 bits (from is a threshold
        // or one past it, or the largest int for an unused step).
        const int from = passedAt(k).from;
        const __m128i below = _mm_set1_epi16(
            static_cast<std::int16_t>(from > INT16_MAX ? INT16_MAX : std::max(from, -32767) - 1));
        const __m128i change =
            _mm_set1_epi16(static_cast<std::int16_t>(passedAt(k).cls - passedAt(k - 1).cls));
        __m128i count = _mm_setzero_si128();
        for (int r = 0; r < 4; ++r) {
            const __m128i pass = _mm_cmpgt_epi16(v[r], below);
            cls[r] = _mm_add_epi16(cls[r], _mm_and_si128(pass, change));
            count = _mm_sub_epi16(count, pass);
        }
        count = _mm_madd_epi16(count, _mm_set1_epi16(1));
        count = _mm_add_epi32(count, _mm_shuffle_epi32(count, _MM_SHUFFLE(1, 0, 3, 2)));
        count = _mm_add_epi32(count, _mm_shuffle_epi32(count, _MM_SHUFFLE(2, 3, 0, 1)));
        passed[k] = _mm_cvtsi128_si32(count);
    }
    alignas(16) std::uint8_t bytes[32];
    _mm_store_si128(reinterpret_cast<__m128i *>(bytes), _mm_packus_epi16(cls[0], cls[1]));
    _mm_store_si128(reinterpret_cast<__m128i *>(bytes + 16), _mm_packus_epi16(cls[2], cls[3]));
    std::memcpy(classes.data(), bytes, kCorrectedCount);
#else
    for (int i = 0; i < kCorrectedCount; ++i) {
        const int v = values.values[static_cast<std::size_t>(i)];
        std::uint8_t c = passedAt(0).cls;
        for (int k = 1; k < 4; ++k) {
            c = v >= passedAt(k).from ? passedAt(k).cls : c;
            passed[k] += v >= passedAt(k).from;
        }
        classes[static_cast<std::size_t>(i)] = c;
    }
#endif
    for (int k = 0; k < 4; ++k)
        counts[passedAt(k).cls] += passed[k] - (k < 3 ? passed[k + 1] : 0);
}

} // namespace

Analyser::Analyser(const QtcCriteriaSet &set, char decimalSeparator)
    : m_set(set), m_decimalSeparator(decimalSeparator), m_classes(QtcSetClasses(set))
{
    for (const QtcClass &cls : m_classes) {
        const std::string label = QtcClassLabel(cls, set);
        m_labels.push_back(label);
        std::array<char, kFragmentBytes> fragment{};
        if (label.size() + 1 > fragment.size())
            throw std::logic_error("class label longer than a column fragment");
        std::copy(label.begin(), label.end(), fragment.begin());
        fragment[label.size()] = ',';
        m_fragments.push_back(fragment);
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
        for (std::size_t k = steps.count; k < steps.step.size(); ++k)
            steps.step[k] = {std::numeric_limits<int>::max(), 0};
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
    if (m_names.size() * (kFragmentBytes + 2) > kColumnBytes)
        throw std::logic_error("too many analysis columns for the row buffer");
}

std::size_t Analyser::classIndex(int qtcMs, int sexIndex) const
{
    // A handful of steps, compared without branches; a table over the whole
    // range would take 21 KB of cache away from the batch.
    const Steps &steps = m_steps[sexIndex];
    std::size_t cls = steps.step[0].cls;
    for (std::size_t k = 1; k < steps.count; ++k)
        cls = qtcMs >= steps.step[k].from ? steps.step[k].cls : cls;
    return cls;
}

Analyser::Row Analyser::analyse(const TQTMeasures &measures, const TQTResults &results) const
{
    const int sex = static_cast<int>(QtcSexFromItemText(measures.SEX));
    const ShortCorrectedValues values = ShortCorrectedValuesOf(results);
    Row row;
    row.counts.fill(0);
    const Steps &steps = m_steps[sex];
    if (steps.count <= kUnrolledSteps) {
        ClassifyByFourSteps(values, steps, row.classes, row.counts);
    } else {
        const CorrectedValues exact = CorrectedValuesOf(results);
        for (int i = 0; i < kCorrectedCount; ++i) {
            const std::size_t c = classIndex(exact[i], sex);
            row.classes[i] = static_cast<std::uint8_t>(c);
            ++row.counts[c];
        }
    }
    row.lead = m_leadIndex < 0 ? kNoLead : row.classes[std::size_t(m_leadIndex)];
    row.statistics = ComputeShownQtcStatistics(values, results);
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
    const QtcShownStatistics &s = row.statistics;
    for (const int v : {s.minimum, s.maximum, s.spread})
        put(IntText(v));
    for (const long long t :
         {s.firstQuartile, s.median, s.thirdQuartile, s.mean, s.standardDeviation}) {
        char buf[kQtcStatisticMaxChars];
        put(std::string_view(buf, WriteQtcTenths(t, m_decimalSeparator, buf) - buf));
    }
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
                             const TQTResults &results, std::string *kept) const
{
    // The batch writes these columns on every row: they are put together on
    // the stack in fixed-size blocks and appended at once. No text but the
    // fractional statistics can hold a comma (labels, short names, integers).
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
    const auto fraction = [&](long long tenths) {
        if (quoted)
            *p++ = '"';
        p = WriteQtcTenths(tenths, m_decimalSeparator, p);
        if (quoted)
            *p++ = '"';
        *p++ = ',';
    };

    text(m_set.shortName);
    text(row.lead == kNoLead ? std::string_view() : std::string_view(m_labels[row.lead]));
    text(m_leadFormula);
    for (const std::uint8_t c : row.classes) {
        std::memcpy(p, m_fragments[c].data(), kFragmentBytes);
        p += m_labels[c].size() + 1;
    }
    char *const tail = p;
    const QtcShownStatistics &s = row.statistics;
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
    line.append(buf, static_cast<std::size_t>(p - buf));
    if (kept) {
        kept->append(reinterpret_cast<const char *>(row.classes.data()), row.classes.size());
        kept->push_back(static_cast<char>(row.lead));
        kept->append(tail, static_cast<std::size_t>(p - tail));
    }
}

void Analyser::appendKeptColumns(std::string &line, std::string_view kept) const
{
    // The 27 labels take two thirds of the columns' bytes: kept rows hold
    // their class indexes, and the statistics, counts and dispersion as text.
    char buf[kColumnBytes];
    char *p = std::copy(m_set.shortName.begin(), m_set.shortName.end(), buf);
    *p++ = ',';
    const auto lead = static_cast<std::uint8_t>(kept[kCorrectedCount]);
    if (lead != kNoLead)
        p = std::copy(m_labels[lead].begin(), m_labels[lead].end(), p);
    *p++ = ',';
    p = std::copy(m_leadFormula.begin(), m_leadFormula.end(), p);
    *p++ = ',';
    for (std::size_t i = 0; i < kCorrectedCount; ++i) {
        const auto c = static_cast<std::uint8_t>(kept[i]);
        std::memcpy(p, m_fragments[c].data(), kFragmentBytes);
        p += m_labels[c].size() + 1;
    }
    line.append(buf, static_cast<std::size_t>(p - buf));
    line.append(kept.substr(kCorrectedCount + 1));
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
