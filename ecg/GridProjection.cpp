// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/GridFinder_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenar::ecg::detail {

namespace {

constexpr int kPaperBlock = 16; // px

// Rec. 601 luma, in which JPEG keeps its full resolution.
inline unsigned Luma(const std::uint8_t *px)
{
    return (77u * px[0] + 150u * px[1] + 29u * px[2]) >> 8;
}

// The paper's own brightness around each block of 16 x 16 pixels: the
// brightest pixel of the block (there is paper between any two lines), then
// the dimmest of those over the 3 x 3 blocks around, so that a block beside
// a dark desk or the sheet's shadow takes the desk's level rather than the
// paper's.
std::vector<std::uint8_t> PaperLevels(const RgbPicture &picture, int columns, int rows)
{
    // Every other pixel of every other row is enough: the gaps between the
    // finest lines are wider than two pixels.
    std::vector<std::uint8_t> brightest(std::size_t(columns) * rows, 0);
    for (int y = 0; y < picture.height; y += 2) {
        const std::uint8_t *row = picture.pixels + y * picture.stride;
        std::uint8_t *out = brightest.data() + std::size_t(y / kPaperBlock) * columns;
        for (int i = 0; i < columns; ++i) {
            unsigned level = out[i];
            const int end = std::min(picture.width, (i + 1) * kPaperBlock);
            for (int x = i * kPaperBlock; x < end; x += 2)
                level = std::max(level, Luma(row + 3 * x));
            out[i] = static_cast<std::uint8_t>(level);
        }
    }
    std::vector<std::uint8_t> levels(brightest.size());
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            std::uint8_t level = 255;
            for (int dj = std::max(0, j - 1); dj <= std::min(rows - 1, j + 1); ++dj) {
                for (int di = std::max(0, i - 1); di <= std::min(columns - 1, i + 1); ++di)
                    level = std::min(level, brightest[std::size_t(dj) * columns + di]);
            }
            levels[std::size_t(j) * columns + i] = level;
        }
    }
    return levels;
}

// Where row i falls between the centres of blocks: the block before it and
// the weight of the block after.
void BlockWeights(int i, int blocks, int &before, float &after)
{
    const double at = (i + 0.5) / kPaperBlock - 0.5;
    const int whole = int(std::floor(at));
    before = std::clamp(whole, 0, blocks - 1);
    after = whole < 0 || whole >= blocks - 1 ? 0.0f : float(at - whole);
}

} // namespace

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

    const int blockColumns = (width + kPaperBlock - 1) / kPaperBlock;
    const int blockRows = (height + kPaperBlock - 1) / kPaperBlock;
    const std::vector<std::uint8_t> levels = PaperLevels(picture, blockColumns, blockRows);

    // Darkness against the paper around: lines and trace count, lighting and
    // whatever lies beside the sheet do not.
    std::vector<float> paper(static_cast<std::size_t>(blockColumns));
    std::vector<std::uint8_t> level(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> dark(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        int above = 0;
        float below = 0;
        BlockWeights(y, blockRows, above, below);
        const std::uint8_t *upper = levels.data() + std::size_t(above) * blockColumns;
        const std::uint8_t *lower = upper + (below > 0 ? blockColumns : 0);
        for (int i = 0; i < blockColumns; ++i)
            paper[i] = upper[i] + below * (float(lower[i]) - float(upper[i]));
        // Across the row, straight from one block's centre to the next.
        constexpr int half = kPaperBlock / 2;
        for (int x = 0; x < std::min(width, half); ++x)
            level[x] = static_cast<std::uint8_t>(paper[0]);
        for (int i = 0; i + 1 < blockColumns; ++i) {
            const int from = i * kPaperBlock + half;
            const int to = std::min(width, from + kPaperBlock);
            const float start = paper[i];
            const float step = (paper[i + 1] - paper[i]) / kPaperBlock;
            for (int x = from; x < to; ++x)
                level[x] = static_cast<std::uint8_t>(start + step * float(x - from));
        }
        for (int x = std::max(half, (blockColumns - 1) * kPaperBlock + half); x < width; ++x)
            level[x] = static_cast<std::uint8_t>(paper[blockColumns - 1]);

        const std::uint8_t *row = picture.pixels + y * picture.stride;
        for (int x = 0; x < width; ++x)
            luma[x] = static_cast<std::uint8_t>(Luma(row + 3 * x));
        for (int x = 0; x < width; ++x)
            dark[x] = static_cast<std::uint8_t>(level[x] > luma[x] ? level[x] - luma[x] : 0);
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
               std::vector<float> &bins, int &first, int &last)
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
    bins.assign(static_cast<std::size_t>(view.length + highest - lowest + 2), 0.0f);
    for (int b = firstBand; b < lastBand; ++b) {
        const std::uint16_t *values = view.data + b * std::size_t(view.length);
        const double s = Shift(view, b, t);
        if (splat) {
            const double whole = std::floor(s);
            const float right = float(s - whole);
            const float left = 1.0f - right;
            float *out = bins.data() + (int(whole) - lowest);
            for (int x = 0; x < view.length; ++x) {
                out[x] += left * values[x];
                out[x + 1] += right * values[x];
            }
        } else {
            float *out = bins.data() + (int(std::lround(s)) - lowest);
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
double Sharpness(const BandView &view, int firstBand, int lastBand, double t, bool splat,
                 std::vector<float> &bins)
{
    int first = 0;
    int last = 0;
    const int offset = Accumulate(view, firstBand, lastBand, t, splat, bins, first, last);
    if (last - first < 2)
        return 0;
    double sum = 0;
    for (int p = first; p + 1 < last; ++p) {
        const double step = double(bins[p + 1 - offset]) - bins[p - offset];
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
    std::vector<float> bins;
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
            // Whole-bin shifts are enough until the last, finest stage.
            const bool finest = &stage == &kStages[std::size(kStages) - 1];
            scores.push_back(
                Sharpness(view, firstBand, lastBand, std::tan(angle * kRadian), finest, bins));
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
    std::vector<float> bins;
    int last = 0;
    const int offset = Accumulate(view, 0, view.bands, t, true, bins, first, last);
    if (last <= first)
        return {};
    return {bins.begin() + (first - offset), bins.begin() + (last - offset)};
}

} // namespace tolvenar::ecg::detail
