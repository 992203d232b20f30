// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The QT engine's math policy (see QTEngine.h) on the C library's expl, logl,
// log10l, truncl and nearbyintl: the reference the fast policies are checked
// and measured against. Internal to the calc layer, its tests and benchmarks.

#include <cmath>

namespace tolvenar::calc::detail {

struct LibraryMath
{
    static long double Exp(long double x) { return std::exp(x); }
    static long double Ln(long double x) { return std::log(x); }
    static long double Log10(long double x) { return std::log10(x); }
    static double Truncate(long double v) { return static_cast<double>(std::trunc(v)); }
    static double RoundHalfEven(long double v) { return static_cast<double>(std::nearbyint(v)); }
};

} // namespace tolvenar::calc::detail
