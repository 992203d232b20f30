// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the delineator, not part of the ecg API: the strip filtered,
// beats cut out of it, aligned and stacked into median beats, and the
// baseline levelled on the PR segments. Positions are in samples.

#include "ecg/Recording.h"
#include "ecg/detail/Waves.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvenar::ecg::detail {

inline long Samples(double ms, double rateHz)
{
    return std::lround(ms * rateHz / 1000.0);
}

inline double Ms(double samples, double rateHz)
{
    return samples * 1000.0 / rateHz;
}

using Signals = std::vector<std::vector<float>>; // one per lead, empty where none

struct Strip
{
    double rate = 0;
    long length = 0;                                 // samples common to all leads
    std::vector<bool> present;                       // false: no samples, or a flat line
    Signals clean;                                   // mains and noise filtered out
    std::vector<std::vector<std::uint32_t>> clipped; // sorted
    std::vector<std::size_t> live;                   // the present leads
};

// Notches at 50 and 60 Hz (Q 30) and a 40 Hz low-pass, zero phase.
Strip PrepareStrip(const LeadGroup &strip);

bool ClippedWithin(const std::vector<std::uint32_t> &sorted, long from, long to);

// A beat's window [start, start + length) of the strip, cut short at the
// strip's ends, with its R fiducial at sample r of the window.
struct Window
{
    long start = 0;
    long length = 0;
    long r = 0;
};

Window WindowAround(long r, long pre, long post, long length);
std::vector<float> Cut(const std::vector<float> &x, const Window &w);

// The sample-wise median over beats (windows [r - pre, r + post), all within
// the signal), each less its offset when given; only over the window's
// samples [from, to) when given, zero elsewhere.
struct Span
{
    long from = 0, to = -1; // to < 0: the whole window
};
std::vector<float> MedianBeat(const std::vector<float> &x, std::span<const long> rs, long pre,
                              long post, std::span<const float> offsets = {}, Span only = {});

// The shift (samples, within ±maxShift) that best lays the beat's QRS, by
// cross-correlation over ±50 ms, on the template's (R at sample pre).
long AlignShift(const Strip &s, const Signals &templ, long r, long pre, long maxShift);

// The correlation of a beat's QRS (-60 to +100 ms), all leads end to end, with
// the template's.
double QrsCorrelation(const Strip &s, const Signals &templ, long r, long pre);

// QRS limits on the spatial velocity of a beat's leads (2 ms slopes).
std::optional<QrsLimits> QrsOf(const Signals &beatLeads, long r, double rateHz);

// Each live lead less a natural cubic spline through its mean level over
// [r + isoFrom, r + isoFrom + isoLength) of each knot beat's R fiducial r.
Signals LevelOnPrSegments(const Strip &s, std::span<const long> knotBeats, long isoFrom,
                          long isoLength);

} // namespace tolvenar::ecg::detail
