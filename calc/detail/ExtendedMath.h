// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// exp, ln and log10 in x87 extended precision, inline and without the
// control-word and special-case work of the C library's versions, which cost
// more than the rest of a QT run together.
//
// Measured against glibc's expl/logl/log10l over the ranges a run reaches
// (tests/calc/ExtendedMathTest.cpp), the relative difference stays below
// 2.5e-19, about two extended ulps with both sides' errors, far below the
// 1e-12 at which a truncated or rounded result could change. Exact where the results rely on it:
// Exp(0) = 1 and Ln(1) = 0.

#include "ExtendedMathTables.h"

#include <bit>
#include <cstdint>

namespace tolvenar::calc::detail {

// Multiplies by 2^k through a double of that value: exact, and cheaper than
// scaling the extended exponent bits in memory. Requires |k| <= 1022.
inline long double ScaleByPowerOfTwo(long double v, int k)
{
    const auto bits = static_cast<std::uint64_t>(1023 + k) << 52;
    return v * static_cast<long double>(std::bit_cast<double>(bits));
}

// e^x for |x| <= 700. x = n ln2/256 + r with |r| <= ln2/512: n is rounded to
// nearest by adding and removing 1.5 * 2^63 on the x87 itself, so that r is
// ready without a trip through the SSE registers (the integer n is only
// needed at the end). The split ln2/256 makes x - n*hi exact for |n| < 2^14
// (|x| < 44); e^r is its Taylor polynomial to degree 5, whose remainder is
// below 1e-20, summed in two halves: the chain of dependent steps, which
// every power of a run waits on, is shorter than Horner's.
inline long double Exp(long double x)
{
    constexpr long double kRoundingShift = 0x1.8p63L;
    const long double nl =
        (x * static_cast<long double>(k256ByLn2) + kRoundingShift) - kRoundingShift;
    const int n = static_cast<int>(static_cast<double>(nl));
    const long double r = (x - nl * kLn2By256Hi) - nl * kLn2By256Lo;
    const double *c = kExpCoeff;
    const long double r2 = r * r;
    const long double q = (c[0] + r * c[1]) + r2 * (c[2] + r * c[3]);
    const long double p = 1 + (r + r2 * q);
    return ScaleByPowerOfTwo(kExp2Table[n & 255] * p, n >> 8);
}

// ln x for a positive normal x. x = 2^e m with m in [1, 2); c is the edge of
// m's cell of width 1/128 (the lower edge below 1.5, the upper one above, so
// that ln x near 1 on either side is the series alone), and
// ln(m/c) = 2 atanh(s) with s = (m - c) / (m + c), |s| < 1/256, summed to s^9
// (remainder below 1e-25). m - c is exact; at x = 1 every term is 0.
inline long double Ln(long double x)
{
    const double approx = static_cast<double>(x);
    const auto bits = std::bit_cast<std::uint64_t>(approx);
    int e = static_cast<int>(bits >> 52) - 1023;
    const int j = static_cast<int>((bits >> 45) & 127);
    // The double may have rounded up into the next binade; m then sits just
    // below c = 1, which the series handles as well.
    const long double m = ScaleByPowerOfTwo(x, -e);
    const int edge = j < 64 ? j : j + 1;
    const long double c = 1 + static_cast<long double>(edge) / 128;
    if (j >= 64)
        ++e; // the table holds ln(c/2) there
    const long double s = (m - c) / (m + c);
    const long double q = s * s;
    const double *a = kAtanhCoeff;
    long double p = a[3];
    p = p * q + a[2];
    p = p * q + a[1];
    p = p * q + a[0];
    const long double atanh2 = s * 2 + (s * q) * p;
    const long double el = e;
    return (el * kLn2Hi + kLnTable[j]) + (el * kLn2Lo + atanh2);
}

inline long double Log10(long double x)
{
    return Ln(x) * kInvLn10;
}

} // namespace tolvenar::calc::detail
