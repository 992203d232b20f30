// SPDX-License-Identifier: GPL-3.0-or-later
// The extended-precision exp, ln and log10 of the QT engine against the C
// library's expl, logl and log10l, over dense samples of every argument range
// a run reaches, plus the exact values the results rest on.

#include "calc/detail/ExtendedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

using namespace tolvenar::calc::detail;

// Both sides may be an extended ulp or so from the exact value (2^-63 is
// about 1.1e-19). Texts could only change above 1e-12.
constexpr long double kBound = 5e-19L;

struct Range
{
    const char *what;
    long double low;
    long double high;
};

long double RelativeDifference(long double ours, long double library)
{
    if (library == 0)
        return ours == 0 ? 0 : 1;
    return std::fabs(ours - library) / std::fabs(library);
}

// The largest relative difference over `count` evenly spaced arguments and
// their extended neighbours.
long double WorstOver(const Range &range, int count,
                      const std::function<long double(long double)> &ours,
                      long double (*library)(long double))
{
    long double worst = 0;
    for (int i = 0; i <= count; ++i) {
        const long double x = range.low + (range.high - range.low) * i / count;
        for (long double y : {std::nextafter(x, range.low), x, std::nextafter(x, range.high)})
            worst = std::max(worst, RelativeDifference(ours(y), library(y)));
    }
    std::cout << range.what << ": worst relative difference " << static_cast<double>(worst) << "\n";
    return worst;
}

TEST(ExtendedMath, ExactWhereResultsRelyOnIt)
{
    EXPECT_EQ(Exp(0.0L), 1.0L);
    EXPECT_EQ(Exp(-0.0L), 1.0L);
    EXPECT_EQ(Ln(1.0L), 0.0L);
    EXPECT_EQ(Log10(1.0L), 0.0L);
}

TEST(ExtendedMath, ExpMatchesLibrary)
{
    const Range ranges[] = {
        {"exp, Lecocq exponent -3.7 RR/1000", -22.3L, -0.44L},
        {"exp, Sarma exponent (1 - RR/1000) 2.7", -13.6L, 2.4L},
        {"exp, Arrowood exponent -0.008 HR", -4.0L, -0.08L},
        {"exp, powers of RR/1000", -1.3L, 1.1L},
        {"exp, power of RR/10", 0.8L, 2.2L},
        {"exp, around zero", -1e-3L, 1e-3L},
    };
    for (const Range &range : ranges)
        EXPECT_LE(WorstOver(range, 200000, Exp, std::exp), kBound) << range.what;
    // Tiny arguments of both signs: e^x = 1 + x to the last bit.
    for (long double x = 1e-30L; x < 1e-3L; x *= 1.01L) {
        EXPECT_LE(RelativeDifference(Exp(x), std::exp(x)), kBound) << static_cast<double>(x);
        EXPECT_LE(RelativeDifference(Exp(-x), std::exp(-x)), kBound) << static_cast<double>(x);
    }
}

TEST(ExtendedMath, LnAndLog10MatchLibrary)
{
    const Range lnRanges[] = {
        {"ln, RR/1000", 0.12L, 6.0L},
        {"ln, RR/10", 12.0L, 600.0L},
        {"ln, near 1", 0.999L, 1.001L},
    };
    for (const Range &range : lnRanges)
        EXPECT_LE(WorstOver(range, 200000, Ln, std::log), kBound) << range.what;
    const Range log10Range{"log10, Ashman argument ((RR/1000) + 0.07) 10", 1.9L, 60.8L};
    EXPECT_LE(WorstOver(log10Range, 200000, Log10, std::log10), kBound);
}

// Arguments at the binade and table-cell edges, where the double used to pick
// the table entry may round into the next cell or binade.
TEST(ExtendedMath, LnAtCellEdges)
{
    for (int e = -4; e <= 10; ++e)
        for (int j = 0; j <= 128; ++j) {
            const long double edge = std::ldexp(1 + j / 128.0L, e);
            const long double below = std::nextafter(edge, 0.0L);
            const long double above = std::nextafter(edge, 1e9L);
            for (long double x : {std::nextafter(below, 0.0L), below, edge, above})
                EXPECT_LE(RelativeDifference(Ln(x), std::log(x)), kBound) << static_cast<double>(x);
        }
}

} // namespace
