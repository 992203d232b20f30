// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/detail/Waves.h"

#include "ecg/detail/Filters.h"

#include <algorithm>
#include <cmath>

namespace tolvenar::ecg::detail {

namespace {

long Samples(double ms, double rateHz)
{
    return std::lround(ms * rateHz / 1000.0);
}

// The onset threshold, as a share of the QRS's velocity above the PR
// segment's: low enough to catch the first small forces of the QRS, high
// enough that the PR segment's noise does not cross it.
constexpr double kOnsetShare = 0.05;
// Where the QRS is surely under way: the search walks back from there.
constexpr double kQrsCoreShare = 0.3;
// A T wave under 100 µV (1 mm at 10 mm/mV) gives a tangent too shallow to
// place its end; such a lead is left without one.
constexpr double kFlatTUv = 100;
// The T's last limb ends where it has come down to this share of its peak;
// beyond lie the U wave and the next P, not the T.
constexpr double kLimbEndShare = 0.2;

} // namespace

std::vector<double> SpatialVelocity(std::span<const std::vector<float>> leads, int halfWidth,
                                    long from, long to)
{
    long n = 0;
    for (const auto &lead : leads)
        n = std::max(n, static_cast<long>(lead.size()));
    std::vector<double> v(static_cast<std::size_t>(n), 0.0);
    const long h = halfWidth;
    double den = 0;
    for (long k = 1; k <= h; ++k)
        den += static_cast<double>(2 * k * k);
    for (const auto &lead : leads) {
        if (static_cast<long>(lead.size()) != n)
            continue;
        for (long t = std::max(0L, from); t < (to < 0 ? n : std::min(n, to)); ++t) {
            double s;
            if (t >= h && t + h < n) {
                // SlopeAt's least-squares slope, written out for the interior.
                double num = 0;
                for (long k = 1; k <= h; ++k)
                    num += static_cast<double>(k) * (lead[static_cast<std::size_t>(t + k)] -
                                                     lead[static_cast<std::size_t>(t - k)]);
                s = num / den;
            } else {
                s = SlopeAt(lead, t, halfWidth);
            }
            v[static_cast<std::size_t>(t)] += s * s;
        }
    }
    for (double &x : v)
        x = std::sqrt(x);
    return v;
}

std::optional<QrsLimits> FindQrs(std::span<const double> velocity, long r, double rateHz)
{
    const long n = static_cast<long>(velocity.size());
    if (r <= 0 || r >= n)
        return std::nullopt;
    auto at = [&](long t) { return velocity[static_cast<std::size_t>(t)]; };
    const long near = Samples(80, rateHz);
    double peak = 0;
    for (long t = std::max(0L, r - near); t <= std::min(n - 1, r + near); ++t)
        peak = std::max(peak, at(t));
    // The quietest 20 ms before the QRS stands for the velocity of the
    // baseline and its noise.
    const long quiet = std::max(1L, Samples(20, rateHz));
    const long floorFrom = std::max(0L, r - Samples(250, rateHz));
    const long floorTo = r - Samples(30, rateHz);
    double floor = peak;
    double run = 0;
    for (long t = floorFrom; t < floorTo; ++t) {
        run += at(t);
        if (t - floorFrom >= quiet)
            run -= at(t - quiet);
        if (t - floorFrom >= quiet - 1)
            floor = std::min(floor, run / static_cast<double>(quiet));
    }
    if (!(peak > floor))
        return std::nullopt;
    const double threshold = floor + kOnsetShare * (peak - floor);
    const double core = kQrsCoreShare * peak;

    long first = std::max(0L, r - Samples(200, rateHz));
    while (first < r && at(first) < core)
        ++first;
    long t = first;
    while (t > 0 && at(t - 1) >= threshold)
        --t;
    if (t == 0)
        return std::nullopt;
    // Between t - 1 (under) and t (at or over).
    const double onset = static_cast<double>(t - 1) + (threshold - at(t - 1)) / (at(t) - at(t - 1));

    long last = std::min(n - 1, r + Samples(200, rateHz));
    while (last > r && at(last) < core)
        --last;
    long u = last;
    while (u + 1 < n && at(u + 1) >= threshold)
        ++u;
    if (u + 1 >= n)
        return std::nullopt;
    const double offset = static_cast<double>(u) + (at(u) - threshold) / (at(u) - at(u + 1));

    QrsLimits limits{onset, offset, 0, 0};
    // The PR segment's level: the flattest 20 ms within the 80 ms before the
    // onset (the end of the P wave is steeper than the segment after it).
    const long isoLength = quiet;
    const long end = static_cast<long>(std::floor(onset)) - Samples(2, rateHz);
    const long begin = std::max(0L, end - Samples(80, rateHz));
    if (end - begin < isoLength)
        return std::nullopt;
    double best = -1;
    run = 0;
    for (long s = begin; s < end; ++s) {
        run += at(s);
        if (s - begin >= isoLength)
            run -= at(s - isoLength);
        if (s - begin >= isoLength - 1 && (best < 0 || run < best)) {
            best = run;
            limits.isoStart = s - isoLength + 1;
        }
    }
    limits.isoLength = isoLength;
    return limits;
}

TEnd FindTEnd(std::span<const float> lead, long from, long to, double rateHz, const TEnd *shape)
{
    TEnd result;
    const long n = static_cast<long>(lead.size());
    auto x = [&](long t) { return static_cast<double>(lead[static_cast<std::size_t>(t)]); };
    from = std::max(0L, from);
    to = std::min(n - 1, to);
    if (shape) {
        const long near = Samples(60, rateHz);
        from = std::max(from, std::lround(shape->peak) - near);
        to = std::min(to, std::lround(shape->peak) + near);
    }
    if (to - from < 2) {
        result.failure = TFailure::NotFound;
        return result;
    }
    long hi = from, lo = from;
    for (long t = from; t <= to; ++t) {
        if (x(t) > x(hi))
            hi = t;
        if (x(t) < x(lo))
            lo = t;
    }
    long peak;
    if (shape) {
        peak = shape->amplitude >= 0 ? hi : lo;
    } else {
        const bool positive = std::abs(x(hi)) >= std::abs(x(lo));
        peak = positive ? hi : lo;
        const long other = positive ? lo : hi;
        // A biphasic T ends with its second lobe, when that lobe is a wave
        // and not a ripple of the first's return.
        if (other > peak && x(other) * x(peak) < 0 && std::abs(x(other)) >= 0.4 * std::abs(x(peak)))
            peak = other;
    }
    result.peak = static_cast<double>(peak);
    result.amplitude = x(peak);
    if (!shape && std::abs(result.amplitude) < kFlatTUv) {
        result.failure = TFailure::Flat;
        return result;
    }
    const double polarity = result.amplitude >= 0 ? 1.0 : -1.0;
    const long limit = std::min(n - 1, to + Samples(100, rateHz));
    long limbEnd = peak;
    while (limbEnd < limit && polarity * x(limbEnd) > kLimbEndShare * std::abs(result.amplitude))
        ++limbEnd;
    const int half = std::max(1, static_cast<int>(Samples(kTangentHalfWidthMs, rateHz)));
    long steepest = -1;
    double steepestSlope = 0;
    for (long t = peak; t <= limbEnd; ++t) {
        const double s = SlopeAt(lead, t, half);
        if (-polarity * s > -polarity * steepestSlope) {
            steepestSlope = s;
            steepest = t;
        }
    }
    if (steepest < 0 || !(-polarity * steepestSlope > 0)) {
        result.failure = TFailure::NotFound;
        return result;
    }
    const double end = static_cast<double>(steepest) - x(steepest) / steepestSlope;
    if (!(end >= static_cast<double>(steepest)) || end > static_cast<double>(n - 1)) {
        result.failure = TFailure::NotFound;
        return result;
    }
    result.end = end;
    result.slope = steepestSlope;
    result.steepest = steepest;
    return result;
}

} // namespace tolvenar::ecg::detail
