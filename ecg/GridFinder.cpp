// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/GridFinder.h"

#include "ecg/GridFinder_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tolvenar::ecg {

namespace {

using detail::BandView;
using detail::Spacing;

// The two axes of paper read from a picture differ by a scanner's or a
// camera's aspect at most; one axis five times the other is a 5 mm line
// taken for a 1 mm one.
constexpr double kMaxAspect = 1.25;
// Below this many pixels a side, no 25 mm of the finest grid fit.
constexpr int kMinSide = 96;

constexpr double kRadian = std::numbers::pi / 180.0;

// One set of parallel lines in the profile's own terms: line k crosses the picture's middle row
// (time) or middle column (amplitude) at first + spacing.lines[k] + 0.5.
struct Family
{
    double skew = 0;
    // Picture position of the profile's bin 0. It moves away from 0 as the skew grows, because
    // bins that some band doesn't reach are cut off.
    int first = 0;
    Spacing spacing;
};

// The order matters: the profile is only sharp at the skew found first, and Profile also sets
// `first`, without which the spacing's positions can't be placed in the picture. When no grid is
// found, spacing.found stays false.
Family FindFamily(const BandView &view)
{
    Family family;
    family.skew = detail::FindSkew(view);
    const std::vector<double> profile = detail::Profile(view, family.skew, family.first);
    family.spacing = detail::FindSpacing(profile, kMaxPixelsPerMm);
    return family;
}

// Bins run along a picture axis, not along the lines' normal, so distances shrink by the cosine of
// the angle: at 5 degrees a period of 10 bins is 9.96 px/mm. `mid` is the picture's centre on the
// axis the bins run along.
GridAxis AxisOf(const Family &family, double mid)
{
    GridAxis axis;
    const double angle = std::atan(family.skew);
    const double c = std::cos(angle);
    axis.angleDegrees = angle / kRadian;
    axis.pixelsPerMm = family.spacing.period * c;
    for (std::size_t k = 0; k < family.spacing.lines.size(); ++k) {
        const double position = family.first + family.spacing.lines[k] + 0.5;
        axis.lines.push_back({(position - mid) * c, family.spacing.major[k]});
    }
    return axis;
}

std::array<std::uint8_t, 3> PixelAt(const RgbPicture &picture, int x, int y)
{
    const std::uint8_t *p = picture.pixels + y * picture.stride + 3 * x;
    return {p[0], p[1], p[2]};
}

// Reorders `values`. For an even count it gives the upper of the two middle values: 3 for {1, 2,
// 3, 4}.
double Median(std::vector<double> &values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The 5 mm time lines' colour against the paper beside them, as what each
// channel lets through, so that a tinted paper or a yellow lamp does not
// change the answer.
GridColour ColourOf(const RgbPicture &picture, const Family &time)
{
    std::vector<double> line[3];
    std::vector<double> paper[3];
    const double cy = picture.height / 2.0;
    const double minor = time.spacing.period;
    // A height of 1000 gives a step of 5, so 200 rows starting at row 2; pictures under 400 rows
    // have every row read.
    const int rowStep = std::max(1, picture.height / 200);
    for (std::size_t k = 0; k < time.spacing.lines.size(); ++k) {
        if (!time.spacing.major[k])
            continue;
        const double x0 = time.first + time.spacing.lines[k] + 0.5;
        for (int y = rowStep / 2; y < picture.height; y += rowStep) {
            // Undoes the shift the row bands got in the profile, so the sample follows the tilted
            // line from row to row.
            const double x = x0 - (y + 0.5 - cy) * time.skew;
            const int centre = int(std::floor(x));
            // Half a millimetre to the right, midway between this line and the next 1 mm line.
            const int between = int(std::floor(x + 0.5 * minor));
            if (centre < 1 || centre + 1 >= picture.width || between < 0 ||
                between >= picture.width)
                continue;
            // The darkest of the pixels the line crosses.
            std::array<std::uint8_t, 3> darkest = PixelAt(picture, centre, y);
            for (int dx : {-1, 1}) {
                const auto p = PixelAt(picture, centre + dx, y);
                // Compared by the lowest channel, so a coloured line counts as dark even where its
                // other channels stay bright. The pixel is taken whole, to keep its channels
                // together.
                if (std::min({p[0], p[1], p[2]}) < std::min({darkest[0], darkest[1], darkest[2]}))
                    darkest = p;
            }
            const auto beside = PixelAt(picture, between, y);
            for (int c = 0; c < 3; ++c) {
                line[c].push_back(darkest[c]);
                paper[c].push_back(beside[c]);
            }
        }
    }
    if (line[0].empty())
        return GridColour::Other;
    double through[3];
    for (int c = 0; c < 3; ++c)
        through[c] = Median(line[c]) / std::max(1.0, Median(paper[c]));
    const double high = std::max({through[0], through[1], through[2]});
    const double low = std::min({through[0], through[1], through[2]});
    if (high - low < 0.06)
        return high < 0.45 ? GridColour::Black : GridColour::Grey;
    // Hue of the let-through colour, in degrees.
    double hue = 0;
    // At least 0.06 here, so the divisions below never meet zero.
    const double span = high - low;
    if (high == through[0])
        hue = 60 * std::fmod((through[1] - through[2]) / span + 6, 6.0);
    else if (high == through[1])
        hue = 60 * ((through[2] - through[0]) / span + 2);
    else
        hue = 60 * ((through[0] - through[1]) / span + 4);
    if (hue < 15 || hue >= 300)
        return low > 0.45 ? GridColour::Pink : GridColour::Red;
    if (hue < 50)
        return GridColour::Orange;
    if (hue >= 70 && hue < 170)
        return GridColour::Green;
    if (hue >= 170 && hue < 260)
        return GridColour::Blue;
    // Hues from 50 to 70 and from 260 to 300 degrees end here.
    return GridColour::Other;
}

} // namespace

GridResult FindGrid(const RgbPicture &picture, const GridLimits &limits)
{
    GridResult result;
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr ||
        picture.stride < 3 * std::ptrdiff_t(picture.width)) {
        result.status = GridStatus::EmptyPicture;
        return result;
    }
    // Multiplied in 64 bits, since two large int sides could overflow.
    if (std::int64_t(picture.width) * picture.height > limits.maxPixels) {
        result.status = GridStatus::TooLarge;
        return result;
    }
    if (picture.width < kMinSide || picture.height < kMinSide) {
        result.status = GridStatus::TooSmall;
        return result;
    }

    // `rows` and `columns` point into these sums, so `bands` has to outlive both.
    const detail::Bands bands = detail::SumBands(picture);
    const BandView rows{bands.rowBands.data(), picture.height / detail::kBand, picture.width,
                        picture.height / 2.0, 1};
    // The opposite sign makes one rotation give the same skew in both families, as amplitude lines
    // drop to the right when time lines lean left going down.
    const BandView columns{bands.columnBands.data(), picture.width / detail::kBand, picture.height,
                           picture.width / 2.0, -1};
    const Family time = FindFamily(rows);
    if (!time.spacing.found)
        return result;
    const Family amplitude = FindFamily(columns);
    if (!amplitude.spacing.found)
        return result;

    result.time = AxisOf(time, picture.width / 2.0);
    result.amplitude = AxisOf(amplitude, picture.height / 2.0);
    const double aspect = result.time.pixelsPerMm / result.amplitude.pixelsPerMm;
    if (aspect > kMaxAspect || aspect < 1 / kMaxAspect) {
        // Cleared so that a NoGrid result carries no lines.
        result.time = {};
        result.amplitude = {};
        return result;
    }
    result.status = GridStatus::Found;
    result.rotationDegrees = (result.time.angleDegrees + result.amplitude.angleDegrees) / 2;
    result.colour = ColourOf(picture, time);
    auto sureness = [](const Spacing &s) {
        // Contrasts adding up to 0.3 or more count in full: 0.9 of the lines found with a sum of
        // 0.15 gives 0.45. The weaker axis decides.
        return s.inlierFraction * std::min(1.0, (s.minorContrast + s.majorContrast) / 0.3);
    };
    result.confidence = std::min(sureness(time.spacing), sureness(amplitude.spacing));
    return result;
}

bool LineSegment(const GridAxis &axis, bool timeLine, const GridLine &line, int width, int height,
                 GridSegment &segment)
{
    const double angle = axis.angleDegrees * kRadian;
    // The line's normal and, turned a quarter, its direction.
    const double nx = timeLine ? std::cos(angle) : -std::sin(angle);
    const double ny = timeLine ? std::sin(angle) : std::cos(angle);
    // The line's point nearest the centre; the direction has unit length, so `low` and `high` are
    // pixels along the line from here.
    const double px = width / 2.0 + line.offset * nx;
    const double py = height / 2.0 + line.offset * ny;
    const double dx = -ny;
    const double dy = nx;
    // Clipped to the picture, Liang-Barsky.
    double low = -1e300;
    double high = 1e300;
    // Narrows [low, high] to the part within one pair of edges. A line parallel to them leaves the
    // range alone and is only tested for lying between them.
    auto clip = [&](double p, double d, double lo, double hi) {
        if (std::abs(d) < 1e-12)
            return p >= lo && p <= hi;
        double a = (lo - p) / d;
        double b = (hi - p) / d;
        if (a > b)
            std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
        return low <= high;
    };
    // `segment` is left untouched on a miss. A line just touching a corner counts as a hit, with
    // both ends equal.
    if (!clip(px, dx, 0, width) || !clip(py, dy, 0, height))
        return false;
    segment = {px + low * dx, py + low * dy, px + high * dx, py + high * dy};
    return true;
}

} // namespace tolvenar::ecg
