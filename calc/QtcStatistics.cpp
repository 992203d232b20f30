// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtcStatistics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tolvenar::calc {

namespace {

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
    if (values.size() > kCorrectedCount)
        throw std::invalid_argument("more QTc values than formulas");
    // Fewer values are padded with the largest int, which sorts after them.
    CorrectedValues padded;
    padded.fill(std::numeric_limits<int>::max());
    std::copy(values.begin(), values.end(), padded.begin());
    const CorrectedValues sorted = SortQtcValues(padded);
    return QtcStatisticsOfSorted(std::span(sorted).first(values.size()));
}

CorrectedValues SortQtcValues(const CorrectedValues &values)
{
    // A value's place is the count of smaller values. Counted for all the
    // values at once against each value in turn, the comparisons have no
    // branch the processor could mispredict, and the compiler carries them
    // out four at a time: several times faster than std::sort, whose
    // exchanges depend on comparisons it cannot foresee. One more value,
    // never smaller, makes whole groups of four.
    // (Written with indexes and the one array: GCC 12 then keeps the counts
    // in registers, with no copy through memory.)
    std::array<int, kCorrectedCount + 1> all;
    for (std::size_t i = 0; i < values.size(); ++i)
        all[i] = values[i];
    all.back() = std::numeric_limits<int>::max();
    std::array<int, kCorrectedCount + 1> smaller{};
    for (std::size_t j = 0; j < all.size(); ++j) {
        const int w = all[j];
        for (std::size_t i = 0; i < all.size(); ++i)
            smaller[i] += w < all[i];
    }
    CorrectedValues sorted;
    sorted.fill(std::numeric_limits<int>::min());
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        sorted[static_cast<std::size_t>(smaller[i])] = all[i];
    // Equal values share the first place of their run; the places after it
    // take the value before them.
    for (std::size_t r = 1; r < kCorrectedCount; ++r)
        sorted[r] = std::max(sorted[r], sorted[r - 1]);
    return sorted;
}

QtcStatistics QtcStatisticsOfSorted(std::span<const int> sorted)
{
    // Integer sums keep the mean and the variance exact up to the last division.
    const auto n = static_cast<std::int64_t>(sorted.size());
    std::int64_t sum = 0;
    std::int64_t sumOfSquares = 0;
    for (const int v : sorted) {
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

namespace {

long long QtcStatisticTenths(double value)
{
    // In tenths, half away from zero: a quartile at x.25 shows x.3, as on paper.
    // The cut and the remainder are exact for any statistic of milliseconds.
    const double scaled = value * 10.0;
    long long tenths = static_cast<long long>(scaled);
    const double remainder = scaled - static_cast<double>(tenths);
    // Added rather than branched on: a mean rounds up or down at random.
    return tenths + (remainder >= 0.5) - (remainder <= -0.5);
}

char *WriteQtcTenths(long long tenths, char decimalSeparator, char *out)
{
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    *out = '-';
    out += tenths < 0;
    out = WriteQtcInteger(magnitude / 10, out);
    *out++ = decimalSeparator;
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

} // namespace

char *WriteQtcStatistic(double value, char decimalSeparator, char *out)
{
    return WriteQtcTenths(QtcStatisticTenths(value), decimalSeparator, out);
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
