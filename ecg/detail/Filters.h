// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the delineator, not part of the ecg API: the few filters it
// needs, in plain C++. Every filter runs forward then backward (zero phase),
// so that no wave is shifted in time: a QRS onset or a T end measured on the
// filtered signal is where it was on the recording.

#include <span>
#include <vector>

namespace tolvenar::ecg::detail {

// One second-order section, a0 normalised to 1.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Butterworth-shaped sections (Q = 1/sqrt 2) and a notch, by the bilinear
// transform with pre-warping. Frequencies in Hz.
Biquad LowPass(double cutoffHz, double rateHz);
Biquad HighPass(double cutoffHz, double rateHz);
Biquad Notch(double centreHz, double rateHz, double quality);

// The sections (at most 8) applied in turn, forward then backward, over the signal padded
// at both ends by its own mirror image (odd reflection), so that the ends
// carry no start-up transient.
std::vector<float> FilterZeroPhase(std::span<const float> signal, std::span<const Biquad> sections);
// The same for several signals, run side by side where of equal length.
std::vector<std::vector<float>> FilterEachZeroPhase(std::span<const std::span<const float>> signals,
                                                    std::span<const Biquad> sections);

// The least-squares slope of the signal over 2 * halfWidth + 1 samples
// centred on each sample, per sample; shrinks near the ends.
double SlopeAt(std::span<const float> signal, long index, int halfWidth);

// A natural cubic spline through (x, y) knots (x strictly increasing),
// evaluated at every sample 0 .. count - 1; constant beyond the end knots.
std::vector<float> NaturalSpline(std::span<const double> x, std::span<const double> y, long count);

} // namespace tolvenar::ecg::detail
