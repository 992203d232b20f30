// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to calc/, not part of its API: the 27 corrected values of a run
// put in order for the statistics the batch writes on every row.

#include "calc/QtcStatistics.h"

#include <array>
#include <cstdint>

namespace tolvenar::calc::detail {

// Beyond this magnitude (no shown QTc comes near it) the values take the
// general statistics instead.
inline constexpr int kShortQtcBound = 8000;

struct ShortQtcOrder
{
    std::array<std::int16_t, 32> sorted; // the 27 ascending, then 5 places of padding
    std::int64_t sum = 0;
    std::int64_t sumOfSquares = 0;
};

// The 27 values sorted, with their sum and sum of squares; false (and `out`
// unspecified) when one of them is beyond kShortQtcBound.
bool SortShortQtc(const ShortCorrectedValues &values, ShortQtcOrder &out);

} // namespace tolvenar::calc::detail
