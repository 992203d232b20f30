// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the delineator, not part of the ecg API: the points placed on
// one beat (the median beat, or a single beat of the strip), in samples from
// the beat's first sample, fractional where a line is interpolated.

#include <optional>
#include <span>
#include <vector>

namespace tolvenar::ecg::detail {

// The spatial velocity: at each sample the length of the vector of the leads'
// slopes (µV per sample), so that a QRS starts at the same instant whichever
// lead sees its first forces. Empty leads are left out.
// Only over samples [from, to) when given, zero elsewhere.
std::vector<double> SpatialVelocity(std::span<const std::vector<float>> leads, int halfWidth,
                                    long from = 0, long to = -1);

struct QrsLimits
{
    double onset = 0;   // samples
    double offset = 0;  // samples
    long isoStart = 0;  // first sample of the PR-segment window
    long isoLength = 0; // its length in samples
};

// QRS onset and offset on the spatial velocity around the R fiducial at
// sample r, and the flattest stretch of the PR segment before the onset.
std::optional<QrsLimits> FindQrs(std::span<const double> velocity, long r, double rateHz);

enum class TFailure
{
    None,
    Flat,
    NotFound,
};

struct TEnd
{
    TFailure failure = TFailure::None;
    double end = 0;       // samples
    double peak = 0;      // sample of the T peak
    double amplitude = 0; // µV at the peak, from the zero level
    double slope = 0;     // µV per sample at the tangent point
    long steepest = 0;    // the tangent point
};

// The tangent's slope: a least-squares line over ±5 ms, long enough to be
// steady on a filtered signal, short enough to follow the limb's steepest part.
inline constexpr double kTangentHalfWidthMs = 5;

// The T end on one lead whose PR-segment level is zero: the tangent at the
// steepest slope of the T wave's last limb, down from a positive T or up from
// an inverted one, meets the zero level. The T peak is looked for between
// from and to (samples). On a single beat, shape is the median beat's T in
// the same lead: its polarity is kept and its peak looked for nearby.
TEnd FindTEnd(std::span<const float> lead, long from, long to, double rateHz,
              const TEnd *shape = nullptr);

} // namespace tolvenar::ecg::detail
