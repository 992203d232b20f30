// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the delineator, not part of the ecg API: where the QRS
// complexes are on the strip, in samples.

#include <span>
#include <vector>

namespace tolvenar::ecg::detail {

// R fiducials from the spatial energy of the leads band-passed to the QRS's
// band (5-15 Hz, as Pan and Tompkins 1985), integrated over 100 ms: the
// complexes stand above a threshold set from the strip's own tallest energy,
// a long gap is searched again at half the threshold, and a second peak within
// 360 ms of a beat that has under half its energy is taken for a T wave.
std::vector<long> FindRPeaks(std::span<const std::vector<float>> bandPassed, double rateHz);

// The median of the intervals between successive peaks, in samples (0 with
// fewer than two peaks).
double MedianInterval(std::span<const long> peaks);

// The median of values (the mean of the middle two for an even count);
// reorders them.
float MedianOf(std::span<float> values);

} // namespace tolvenar::ecg::detail
