// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The grid finder's steps, internal (not part of the API): the picture's
// darkness summed in bands, the skew that makes a family's lines sharpest
// once the bands are shifted into a profile, and the 1 mm / 5 mm period of
// that profile.

#include "ecg/GridFinder.h"

#include <cstdint>
#include <vector>

namespace tolvenar::ecg::detail {

inline constexpr int kBand = 8; // rows (or columns) summed together

// Darkness: how much darker than the paper around a pixel's luma is. Every
// grid colour and the trace darken the paper, JPEG blurs colour but not luma,
// and measured against the paper nearby, neither the lighting nor a desk
// around the sheet counts.
struct Bands
{
    int width = 0;
    int height = 0;
    // rowBands[b * width + x]: darkness of column x summed over rows
    // [8b, 8b + 8); height / 8 bands, the last partial one left out.
    std::vector<std::uint16_t> rowBands;
    // columnBands[b * height + y]: the same across columns [8b, 8b + 8).
    std::vector<std::uint16_t> columnBands;
};
Bands SumBands(const RgbPicture &picture);

// One family of bands shifted by skew t: the value at position p of band b
// lands in bin p + sign * (centre(b) - mid) * t, centre(b) = 8b + 4, the
// middle of the band (pixel i covering [i, i + 1)). Bin k holds position k + 0.5.
struct BandView
{
    const std::uint16_t *data = nullptr;
    int bands = 0;
    int length = 0; // values per band
    double mid = 0;
    int sign = 1;
};

// The skew (tan of the angle) within +-kMaxGridRotationDegrees at which the
// projected profile is sharpest.
double FindSkew(const BandView &view);

// The profile at skew t over the bins every band covers; bin i of the result
// is position `first + i`.
std::vector<double> Profile(const BandView &view, double t, int &first);

// A family's lines found in a profile, positions in bins.
struct Spacing
{
    bool found = false;
    double period = 0;         // 1 mm, bins
    std::vector<double> lines; // positions, increasing
    std::vector<bool> major;   // beside lines
    double majorContrast = 0;  // autocorrelation at 5 mm above 4 and 6 mm
    double minorContrast = 0;  // autocorrelation at 1 mm above 0.5 mm
    double inlierFraction = 0; // lines found among those expected in their span
};
Spacing FindSpacing(const std::vector<double> &profile, double maxPeriod);

} // namespace tolvenar::ecg::detail
