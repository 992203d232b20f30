// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtcStatistics.h"

#include "calc/QtcSort_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tolvenar::calc {

namespace {

constexpr std::size_t kNetworkSize = 32;

// Batcher's odd-even merge sort over 32 places, for the 27 values of a run:
// a fixed list of compare-exchanges, so no branch depends on the values
// (several times faster than std::sort). Places 27 to 31 would hold +infinity
// and a compare-exchange only ever moves the larger value up, so every
// comparator that reaches them does nothing and is left out.
struct Comparator
{
    std::uint8_t low;
    std::uint8_t high;
};

constexpr std::size_t CountComparators()
{
    std::size_t count = 0;
    for (std::size_t p = 1; p < kNetworkSize; p <<= 1)
        for (std::size_t k = p; k >= 1; k >>= 1)
            for (std::size_t j = k % p; j + k < kNetworkSize; j += 2 * k)
                for (std::size_t i = 0; i < k && i + j + k < kCorrectedCount; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                        ++count;
    return count;
}

constexpr auto kNetwork = [] {
    std::array<Comparator, CountComparators()> network{};
    std::size_t n = 0;
    for (std::size_t p = 1; p < kNetworkSize; p <<= 1)
        for (std::size_t k = p; k >= 1; k >>= 1)
            for (std::size_t j = k % p; j + k < kNetworkSize; j += 2 * k)
                for (std::size_t i = 0; i < k && i + j + k < kCorrectedCount; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                        network[n++] = {static_cast<std::uint8_t>(i + j),
                                        static_cast<std::uint8_t>(i + j + k)};
    return network;
}();

// The statistics read only the ranks of the minimum, the quartiles, the
// median and the maximum (0, 6, 7, 13, 19, 20 and 26 for 27 values). Walking
// the network backwards from those places keeps only the compare-exchanges
// whose results can reach them; the others are left out, and the remaining
// places are not sorted.
constexpr bool IsReadRank(std::size_t rank)
{
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const std::size_t scaled = (kCorrectedCount - 1) * static_cast<std::size_t>(quarter);
        if (rank == scaled / 4 || (scaled % 4 != 0 && rank == scaled / 4 + 1))
            return true;
    }
    return false;
}

constexpr std::size_t CountSelection()
{
    std::array<bool, kCorrectedCount> wanted{};
    for (std::size_t r = 0; r < kCorrectedCount; ++r)
        wanted[r] = IsReadRank(r);
    std::size_t count = 0;
    for (std::size_t i = kNetwork.size(); i-- > 0;) {
        const Comparator c = kNetwork[i];
        if (wanted[c.low] || wanted[c.high]) {
            wanted[c.low] = wanted[c.high] = true;
            ++count;
        }
    }
    return count;
}

constexpr auto kSelection = [] {
    std::array<bool, kCorrectedCount> wanted{};
    for (std::size_t r = 0; r < kCorrectedCount; ++r)
        wanted[r] = IsReadRank(r);
    std::array<Comparator, CountSelection()> selection{};
    std::size_t n = selection.size();
    for (std::size_t i = kNetwork.size(); i-- > 0;) {
        const Comparator c = kNetwork[i];
        if (wanted[c.low] || wanted[c.high]) {
            wanted[c.low] = wanted[c.high] = true;
            selection[--n] = c;
        }
    }
    return selection;
}();

template <std::size_t I> inline void CompareExchange(std::array<int, kCorrectedCount> &v)
{
    constexpr Comparator c = kSelection[I];
    const int a = v[c.low];
    const int b = v[c.high];
    v[c.low] = a < b ? a : b;
    v[c.high] = a < b ? b : a;
}

// Unrolled with constant places, so the values can stay in registers.
template <std::size_t... I>
inline void SortByNetwork(std::array<int, kCorrectedCount> &v, std::index_sequence<I...>)
{
    (CompareExchange<I>(v), ...);
}

// Puts the read ranks of the 27 values in place.
void SortByNetwork(std::array<int, kCorrectedCount> &v)
{
    SortByNetwork(v, std::make_index_sequence<kSelection.size()>());
}

// Linear interpolation at rank 1 + (n - 1) p of the sorted values.
double Quantile(std::span<const int> sorted, int quarter)
{
    // Position (n - 1) * quarter / 4 in 0-based ranks, kept exact in quarters.
    const std::int64_t scaled = static_cast<std::int64_t>(sorted.size() - 1) * quarter;
    const std::size_t low = static_cast<std::size_t>(scaled / 4);
    const int fraction = static_cast<int>(scaled % 4); // in quarters
    if (fraction == 0)
        return sorted[low];
    return sorted[low] + (sorted[low + 1] - sorted[low]) * (fraction / 4.0);
}

} // namespace

std::optional<CorrectedValues> CorrectedValuesOf(const TQTTexts &texts)
{
    CorrectedValues out{};
    for (int i = 0; i < kCorrectedCount; ++i) {
        const std::string &text = texts[kCorrectedFields[i]];
        const char *end = text.data() + text.size();
        const auto res = std::from_chars(text.data(), end, out[i]);
        if (text.empty() || res.ec != std::errc() || res.ptr != end)
            return std::nullopt;
    }
    return out;
}

QtcStatistics ComputeQtcStatistics(std::span<const int> values)
{
    if (values.empty())
        throw std::invalid_argument("no QTc value");
    std::array<int, kCorrectedCount> onStack;
    std::vector<int> onHeap;
    std::span<const int> sorted; // in order at least at the ranks read below
    if (values.size() == onStack.size()) {
        std::copy(values.begin(), values.end(), onStack.begin());
        SortByNetwork(onStack);
        sorted = onStack;
    } else {
        onHeap.assign(values.begin(), values.end());
        std::sort(onHeap.begin(), onHeap.end());
        sorted = onHeap;
    }

    // Integer sums keep the mean and the variance exact up to the last division.
    const auto n = static_cast<std::int64_t>(values.size());
    std::int64_t sum = 0;
    std::int64_t sumOfSquares = 0;
    for (const int v : values) {
        sum += v;
        sumOfSquares += static_cast<std::int64_t>(v) * v;
    }
    // n^2 * variance = n * sum(x^2) - (sum x)^2, an exact non-negative integer.
    const std::int64_t scaledVariance = n * sumOfSquares - sum * sum;

    QtcStatistics s;
    s.minimum = sorted.front();
    s.maximum = sorted.back();
    s.spread = s.maximum - s.minimum;
    s.firstQuartile = Quantile(sorted, 1);
    s.median = Quantile(sorted, 2);
    s.thirdQuartile = Quantile(sorted, 3);
    s.mean = static_cast<double>(sum) / static_cast<double>(n);
    s.standardDeviation = std::sqrt(static_cast<double>(scaledVariance)) / static_cast<double>(n);
    return s;
}

long long QtcStatisticTenths(double value)
{
    // In tenths, half away from zero: a quartile at x.25 shows x.3, as on paper.
    // The cut and the remainder are exact for any statistic of milliseconds.
    const double scaled = value * 10.0;
    long long tenths = static_cast<long long>(scaled);
    const double remainder = scaled - static_cast<double>(tenths);
    if (remainder >= 0.5)
        ++tenths;
    else if (remainder <= -0.5)
        --tenths;
    return tenths;
}

char *WriteQtcTenths(long long tenths, char decimalSeparator, char *out)
{
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    if (tenths < 0)
        *out++ = '-';
    out = std::to_chars(out, out + 20, magnitude / 10).ptr;
    *out++ = decimalSeparator;
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

char *WriteQtcStatistic(double value, char decimalSeparator, char *out)
{
    return WriteQtcTenths(QtcStatisticTenths(value), decimalSeparator, out);
}

namespace {

// The exact values come from `exact()`, asked for only when one is beyond
// the 16-bit path's bound.
template <typename Exact>
QtcShownStatistics ShownStatistics(const ShortCorrectedValues &values, const Exact &exact)
{
    QtcShownStatistics shown;
    detail::ShortQtcOrder order;
    if (!detail::SortShortQtc(values, order)) {
        const QtcStatistics s = ComputeQtcStatistics(exact());
        shown.minimum = s.minimum;
        shown.maximum = s.maximum;
        shown.spread = s.spread;
        shown.firstQuartile = QtcStatisticTenths(s.firstQuartile);
        shown.median = QtcStatisticTenths(s.median);
        shown.thirdQuartile = QtcStatisticTenths(s.thirdQuartile);
        shown.mean = QtcStatisticTenths(s.mean);
        shown.standardDeviation = QtcStatisticTenths(s.standardDeviation);
        return shown;
    }

    // For 27 values the quartiles fall halfway between two ranks (7.5 and
    // 20.5) and the median on one (14): in tenths, 5 (a + b) and 10 m.
    const auto &sorted = order.sorted;
    constexpr std::size_t kQuarter = (kCorrectedCount - 1) / 4;
    static_assert((kCorrectedCount - 1) % 4 == 2, "quartiles halfway between two ranks");
    shown.minimum = sorted[0];
    shown.maximum = sorted[kCorrectedCount - 1];
    shown.spread = shown.maximum - shown.minimum;
    shown.firstQuartile = 5LL * (sorted[kQuarter] + sorted[kQuarter + 1]);
    shown.median = 10LL * sorted[2 * kQuarter + 1];
    shown.thirdQuartile = 5LL * (sorted[3 * kQuarter + 1] + sorted[3 * kQuarter + 2]);

    const std::int64_t sum = order.sum;
    const std::int64_t sumOfSquares = order.sumOfSquares;
    // 10 sum / 27 is never a half (27 is odd): round(x) = floor((20 s + 27) / 54).
    constexpr std::int64_t n = kCorrectedCount;
    const std::int64_t magnitude = sum < 0 ? -sum : sum;
    const std::int64_t meanTenths = (20 * magnitude + n) / (2 * n);
    shown.mean = sum < 0 ? -meanTenths : meanTenths;

    // 10 SD = sqrt(100 N) / 27 with N = 27 sum(x^2) - (sum x)^2, so k tenths
    // is right when (2k - 1)^2 729 <= 400 N < (2k + 1)^2 729 (never equal: the
    // sides differ in parity). The square root gives k within one.
    const std::int64_t scaledVariance = n * sumOfSquares - sum * sum;
    const std::int64_t target = 400 * scaledVariance;
    const auto bound = [](std::int64_t k) { return (2 * k + 1) * (2 * k + 1) * n * n; };
    std::int64_t k = static_cast<std::int64_t>(
        std::sqrt(static_cast<double>(scaledVariance)) * (10.0 / static_cast<double>(n)) + 0.5);
    while (k > 0 && bound(k - 1) > target)
        --k;
    while (bound(k) <= target)
        ++k;
    shown.standardDeviation = k;
    return shown;
}

} // namespace

QtcShownStatistics ComputeShownQtcStatistics(const CorrectedValues &values)
{
    return ShownStatistics(ShortCorrectedValuesOf(values), [&] { return values; });
}

QtcShownStatistics ComputeShownQtcStatistics(const ShortCorrectedValues &values,
                                             const TQTResults &results)
{
    return ShownStatistics(values, [&] { return CorrectedValuesOf(results); });
}

std::string FormatQtcStatistic(double value, char decimalSeparator)
{
    char buf[kQtcStatisticMaxChars];
    return std::string(buf, WriteQtcStatistic(value, decimalSeparator, buf));
}

std::vector<QtcClass> QtcSetClasses(const QtcCriteriaSet &set)
{
    std::vector<QtcClass> classes{QtcClass{}};
    for (const QtcRow &row : set.rows) {
        const QtcClass cls = QtcClassOfRow(row, set);
        if (std::find(classes.begin(), classes.end(), cls) == classes.end())
            classes.push_back(cls);
    }
    if (QtcSetNeedsSex(set))
        classes.push_back({QtcKind::NeedsSex});
    classes.push_back({QtcKind::Implausible});
    return classes;
}

std::vector<QtcClassCount> CountQtcClasses(const QtcCriteriaSet &set, std::span<const int> values,
                                           QtcSex sex)
{
    std::vector<QtcClassCount> counts;
    for (const QtcClass &cls : QtcSetClasses(set))
        counts.push_back({cls, 0});
    for (const int v : values) {
        const QtcClass cls = ClassifyQtc(set, v, sex);
        for (QtcClassCount &c : counts) {
            if (c.cls == cls) {
                ++c.count;
                break;
            }
        }
    }
    return counts;
}

} // namespace tolvenar::calc
