// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/GridFinder_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenar::ecg::detail {

Bands SumBands(const RgbPicture &picture)
{
    Bands bands;
    bands.width = picture.width;
    bands.height = picture.height;
    const int width = picture.width;
    const int height = picture.height;
    const int rowBandCount = height / kBand;
    const int columnBandCount = width / kBand;
    bands.rowBands.assign(static_cast<std::size_t>(rowBandCount) * width, 0);
    bands.columnBands.assign(static_cast<std::size_t>(columnBandCount) * height, 0);

    std::vector<std::uint8_t> dark(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = picture.pixels + y * picture.stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *px = row + 3 * x;
            // Rec. 601 luma, in which JPEG keeps its full resolution.
            const unsigned luma = (77u * px[0] + 150u * px[1] + 29u * px[2]) >> 8;
            dark[x] = static_cast<std::uint8_t>(255 - luma);
        }
        if (y < rowBandCount * kBand) {
            std::uint16_t *sums = bands.rowBands.data() + (y / kBand) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                sums[x] = static_cast<std::uint16_t>(sums[x] + dark[x]);
        }
        for (int b = 0; b < columnBandCount; ++b) {
            unsigned sum = 0;
            for (int k = 0; k < kBand; ++k)
                sum += dark[b * kBand + k];
            bands.columnBands[b * std::size_t(height) + y] = static_cast<std::uint16_t>(sum);
        }
    }
    return bands;
}

namespace {

double Shift(const BandView &view, int band, double t)
{
    return view.sign * (band * kBand + kBand / 2.0 - view.mid) * t;
}

// Sums bands [firstBand, lastBand) at skew t into `bins`; returns the range of
// bins that every band covers, as [first, last) positions, and the position
// of bins[0]. `splat` shares a value between the two nearest bins, otherwise
// it goes to the nearest.
int Accumulate(const BandView &view, int firstBand, int lastBand, double t, bool splat,
               std::vector<double> &bins, int &first, int &last)
{
    int lowest = 0;
    int highest = 0;
    for (int b : {firstBand, lastBand - 1}) {
        const double s = Shift(view, b, t);
        const int whole = splat ? int(std::floor(s)) : int(std::lround(s));
        lowest = b == firstBand ? whole : std::min(lowest, whole);
        highest = b == firstBand ? whole : std::max(highest, whole);
    }
    // Bin index = position - lowest.
    bins.assign(static_cast<std::size_t>(view.length + highest - lowest + 2), 0.0);
    for (int b = firstBand; b < lastBand; ++b) {
        const std::uint16_t *values = view.data + b * std::size_t(view.length);
        const double s = Shift(view, b, t);
        if (splat) {
            const double whole = std::floor(s);
            const double right = s - whole;
            const double left = 1.0 - right;
            double *out = bins.data() + (int(whole) - lowest);
            for (int x = 0; x < view.length; ++x) {
                out[x] += left * values[x];
                out[x + 1] += right * values[x];
            }
        } else {
            double *out = bins.data() + (int(std::lround(s)) - lowest);
            for (int x = 0; x < view.length; ++x)
                out[x] += values[x];
        }
    }
    first = highest + (splat ? 1 : 0);
    last = lowest + view.length;
    return lowest;
}

// Mean squared step between neighbouring bins: lines smeared by a wrong skew
// lose their steep edges.
double Sharpness(const BandView &view, int firstBand, int lastBand, double t,
                 std::vector<double> &bins)
{
    int first = 0;
    int last = 0;
    const int offset = Accumulate(view, firstBand, lastBand, t, true, bins, first, last);
    if (last - first < 2)
        return 0;
    double sum = 0;
    for (int p = first; p + 1 < last; ++p) {
        const double step = bins[p + 1 - offset] - bins[p - offset];
        sum += step * step;
    }
    return sum / (last - first - 1);
}

} // namespace

double FindSkew(const BandView &view)
{
    struct Stage
    {
        int bands;    // central bands looked at, 0 for all
        double step;  // degrees
        double range; // +- degrees around the previous best
    };
    // A narrow band of the picture tolerates a coarse angle; the whole height
    // tells angles apart to a hundredth of a degree.
    constexpr Stage kStages[] = {
        {40, 0.2, kMaxGridRotationDegrees},
        {160, 0.05, 0.25},
        {0, 0.0125, 0.0625},
    };
    constexpr double kRadian = std::numbers::pi / 180.0;
    std::vector<double> bins;
    double best = 0;
    for (const Stage &stage : kStages) {
        const int count = stage.bands == 0 ? view.bands : std::min(stage.bands, view.bands);
        const int firstBand = (view.bands - count) / 2;
        const int lastBand = firstBand + count;
        const int steps = int(std::lround(stage.range / stage.step));
        const double centre = best;
        std::vector<double> scores;
        int bestIndex = 0;
        for (int i = -steps; i <= steps; ++i) {
            const double angle = centre + i * stage.step;
            scores.push_back(Sharpness(view, firstBand, lastBand, std::tan(angle * kRadian), bins));
            if (scores.back() > scores[bestIndex])
                bestIndex = int(scores.size()) - 1;
        }
        best = centre + (bestIndex - steps) * stage.step;
        if (&stage == &kStages[std::size(kStages) - 1] && bestIndex > 0 &&
            bestIndex + 1 < int(scores.size())) {
            const double before = scores[bestIndex - 1];
            const double at = scores[bestIndex];
            const double after = scores[bestIndex + 1];
            const double curve = before - 2 * at + after;
            if (curve < 0)
                best += stage.step * 0.5 * (before - after) / curve;
        }
        best = std::clamp(best, -kMaxGridRotationDegrees, kMaxGridRotationDegrees);
    }
    return std::tan(best * kRadian);
}

std::vector<double> Profile(const BandView &view, double t, int &first)
{
    std::vector<double> bins;
    int last = 0;
    const int offset = Accumulate(view, 0, view.bands, t, true, bins, first, last);
    if (last <= first)
        return {};
    return {bins.begin() + (first - offset), bins.begin() + (last - offset)};
}

} // namespace tolvenar::ecg::detail
