// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The math policies of CalculateQT (see QTEngine.h). Internal to the calc layer.

#include "ExtendedMath.h"

#include <cmath>

namespace tolvenar::calc::detail {

struct FastMathBase
{
    static long double Exp(long double x) { return detail::Exp(x); }
    static long double Ln(long double x) { return detail::Ln(x); }
    static long double Log10(long double x) { return detail::Log10(x); }

    // frndint in the default rounding mode: ties to even, sign of zero kept.
    static double RoundHalfEven(long double v) { return static_cast<double>(std::rint(v)); }
};

// Truncation with fisttp (SSE3, present on practically every x86-64): one
// instruction that truncates whatever the rounding mode, where truncl switches
// the control word twice. Only a zero needs the sign of v: -0.37 gives -0.0.
struct FastMathFisttp : FastMathBase
{
    static double Truncate(long double v)
    {
        long long integer;
        __asm__("fisttpll %0" : "=m"(integer) : "t"(v) : "st");      // pops its copy of v
        constexpr long long kIndefinite = -0x7FFFFFFFFFFFFFFFLL - 1; // out of range or NaN
        if (integer == kIndefinite) [[unlikely]]
            return static_cast<double>(std::trunc(v));
        if (integer == 0) [[unlikely]]
            return v < 0 ? -0.0 : 0.0;
        return static_cast<double>(integer);
    }
};

// Truncation for processors without SSE3: adding and removing 1.5 * 2^63,
// whose extended ulp is 1, rounds the magnitude to the nearest integer; the
// comparison's 0 or 1 then steps it back, without a branch on the data.
struct FastMathPortable : FastMathBase
{
    static double Truncate(long double v)
    {
        constexpr long double kRoundingShift = 0x1.8p63L;
        const long double magnitude = std::fabs(v);
        if (!(magnitude < 0x1p62L))
            return static_cast<double>(std::trunc(v));
        const long double nearest = (magnitude + kRoundingShift) - kRoundingShift;
        const double truncated =
            static_cast<double>(nearest) - static_cast<double>(nearest > magnitude);
        return std::copysign(truncated, static_cast<double>(v));
    }
};

// Whether this processor runs FastMathFisttp.
inline bool HasFisttp()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse3") != 0;
    }();
    return has;
}

} // namespace tolvenar::calc::detail
