// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/detail/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenar::ecg::detail {

namespace {

// Designs second-order filter sections and runs them over signals without shifting them in time,
// and also measures slopes and draws spline baselines. A design function turns a frequency into an
// angle and a damping term, then into coefficients divided by a0, the form the recursion expects.
// The zero-phase filter groups signals into lanes, extends them at both ends, runs the cascade
// forward and then backward in the same buffer, and copies out the middle. The slope and spline
// functions are independent of the filters and keep no state.
struct Prototype
{
    double cosW, alpha;
};

// hz must lie between 0 and half the rate, both excluded, where the sine is positive. 50 Hz at 500
// Hz with quality 30 gives cosW 0.809 and alpha 0.0098; a higher quality means a smaller alpha and
// a narrower band.
Prototype Warp(double hz, double rateHz, double quality)
{
    const double w = 2 * std::numbers::pi * hz / rateHz;
    return {std::cos(w), std::sin(w) / (2 * quality)};
}

Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Sizes the state arrays in Run, which ignores sections beyond this number.
constexpr std::size_t kMaxSections = 8;
// Signals filtered side by side, one lane each: their recursions are
// independent, so the processor runs them together where one alone would wait
// on its own last result.
constexpr std::size_t kLanes = 4;

// The sections in cascade over interleaved lanes (kLanes values a sample),
// forward or backward, direct form II transposed; each state set as if the
// signal had stood at its first value forever: no step at the start.
void Run(std::vector<double> &x, long samples, std::span<const Biquad> sections, bool backward)
{
    const std::size_t count = std::min(sections.size(), kMaxSections);
    if (samples <= 0 || count == 0)
        return;
    double z1[kMaxSections][kLanes], z2[kMaxSections][kLanes];
    const long first = backward ? samples - 1 : 0, step = backward ? -1 : 1;
    for (std::size_t j = 0; j < kLanes; ++j) {
        // The first sample in running order, so the last one of the buffer when going backward.
        double u = x[static_cast<std::size_t>(first) * kLanes + j];
        for (std::size_t k = 0; k < count; ++k) {
            const Biquad &s = sections[k];
            // The section's output for a constant input, its gain at 0 Hz times u: u itself for a
            // low-pass or notch, 0 for a high-pass. The states below are those that reproduce this
            // output sample after sample.
            const double y = (s.b0 + s.b1 + s.b2) / (1 + s.a1 + s.a2) * u;
            z2[k][j] = s.b2 * u - s.a2 * y;
            z1[k][j] = s.b1 * u - s.a1 * y + z2[k][j];
            // The next section starts from this one's settled output, not from the raw signal.
            u = y;
        }
    }
    long t = first;
    for (long i = 0; i < samples; ++i, t += step) {
        double *v = x.data() + static_cast<std::size_t>(t) * kLanes;
        for (std::size_t k = 0; k < count; ++k) {
            const Biquad s = sections[k];
            for (std::size_t j = 0; j < kLanes; ++j) {
                const double in = v[j];
                const double out = s.b0 * in + z1[k][j];
                // z1 takes the previous sample's z2, so it has to be updated before z2 is
                // overwritten.
                z1[k][j] = s.b1 * in - s.a1 * out + z2[k][j];
                z2[k][j] = s.b2 * in - s.a2 * out;
                // Written in place: the next section reads it as its input.
                v[j] = out;
            }
        }
    }
}

// Each pass leaves 0.707 of the amplitude at the cutoff, so forward and backward together leave
// half.
constexpr double kButterworthQ = 0.70710678118654752;

} // namespace

// The gain is 1 at 0 Hz and 0 at half the rate.
Biquad LowPass(double cutoffHz, double rateHz)
{
    const auto [c, a] = Warp(cutoffHz, rateHz, kButterworthQ);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

// The numerator sums to zero, so a constant level is removed entirely; the gain is 1 at half the
// rate.
Biquad HighPass(double cutoffHz, double rateHz)
{
    const auto [c, a] = Warp(cutoffHz, rateHz, kButterworthQ);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Notch(double centreHz, double rateHz, double quality)
{
    // The numerator is zero exactly at the centre frequency, while the gain is 1 at 0 Hz and at
    // half the rate.
    const auto [c, a] = Warp(centreHz, rateHz, quality);
    return Normalised(1, -2 * c, 1, 1 + a, -2 * c, 1 - a);
}

std::vector<std::vector<float>> FilterEachZeroPhase(std::span<const std::span<const float>> signals,
                                                    std::span<const Biquad> sections)
{
    std::vector<std::vector<float>> out(signals.size());
    for (std::size_t g = 0; g < signals.size(); g += kLanes) {
        const std::size_t lanes = std::min(kLanes, signals.size() - g);
        const long n = static_cast<long>(signals[g].size());
        bool same = n > 0;
        for (std::size_t j = 1; j < lanes; ++j)
            same = same && static_cast<long>(signals[g + j].size()) == n;
        // Lanes share one sample count, so a group with unequal lengths, or starting with an empty
        // signal, goes through FilterZeroPhase. That calls back with a single signal, which passes
        // this test, so the recursion ends there.
        if (!same) { // one at a time
            for (std::size_t j = 0; j < lanes; ++j)
                out[g + j] = FilterZeroPhase(signals[g + j], sections);
            continue;
        }
        // 600 samples of mirror (0.6 s at 1000 Hz, longer at lower rates)
        // outlast the slowest section's transient, the 50 Hz notch's.
        const long pad = std::min<long>(n - 1, 600);
        const long total = n + 2 * pad;
        // Lanes left over in the last group stay zero and are not copied out.
        std::vector<double> x(static_cast<std::size_t>(total) * kLanes, 0.0);
        for (std::size_t j = 0; j < lanes; ++j) {
            const std::span<const float> in = signals[g + j];
            auto at = [&](long i) -> double & {
                return x[static_cast<std::size_t>(i) * kLanes + j];
            };
            // Reflecting through the end value continues the slope as well as the level: a signal
            // starting 10, 13 is preceded by 7.
            const double head = in.front(), tail = in.back();
            for (long i = 0; i < pad; ++i)
                at(i) = 2 * head - in[static_cast<std::size_t>(pad - i)];
            for (long i = 0; i < n; ++i)
                at(pad + i) = in[static_cast<std::size_t>(i)];
            for (long i = 0; i < pad; ++i)
                at(pad + n + i) = 2 * tail - in[static_cast<std::size_t>(n - 2 - i)];
        }
        Run(x, total, sections, false);
        // The backward pass cancels the delay of the forward one and applies the gain a second
        // time.
        Run(x, total, sections, true);
        for (std::size_t j = 0; j < lanes; ++j) {
            std::vector<float> &o = out[g + j];
            o.resize(static_cast<std::size_t>(n));
            for (long i = 0; i < n; ++i)
                o[static_cast<std::size_t>(i)] =
                    static_cast<float>(x[static_cast<std::size_t>(pad + i) * kLanes + j]);
        }
    }
    return out;
}

std::vector<float> FilterZeroPhase(std::span<const float> signal, std::span<const Biquad> sections)
{
    // Also ends the recursion: an empty signal sent back to FilterEachZeroPhase would return here
    // again.
    if (signal.empty())
        return {};
    return std::move(FilterEachZeroPhase(std::span(&signal, 1), sections).front());
}

double SlopeAt(std::span<const float> signal, long index, int halfWidth)
{
    const long n = static_cast<long>(signal.size());
    // The window stays symmetric: index 2 with a half width of 5 uses 2 samples each side. The
    // first and last samples have none and get 0.
    const long h = std::min<long>({halfWidth, index, n - 1 - index});
    if (h <= 0)
        return 0;
    double num = 0, den = 0;
    for (long k = -h; k <= h; ++k) {
        // The weights k sum to zero, so the signal's mean drops out. Samples 1, 3, 5 give 4 / 2 =
        // 2 per sample.
        num += k * static_cast<double>(signal[static_cast<std::size_t>(index + k)]);
        den += static_cast<double>(k * k);
    }
    return num / den;
}

std::vector<float> NaturalSpline(std::span<const double> x, std::span<const double> y, long count)
{
    std::vector<float> out(static_cast<std::size_t>(std::max<long>(count, 0)), 0.0f);
    const std::size_t k = x.size();
    if (k == 0 || count <= 0)
        return out;
    if (k == 1) {
        std::fill(out.begin(), out.end(), static_cast<float>(y[0]));
        return out;
    }
    // Second derivatives from the tridiagonal system (Thomas algorithm),
    // zero at both ends.
    std::vector<double> m(k, 0.0), c(k, 0.0), d(k, 0.0);
    for (std::size_t i = 1; i + 1 < k; ++i) {
        // Repeated positions would make a step zero and divide by it below.
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        const double a = h0, b = 2 * (h0 + h1), cc = h1;
        const double r = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        const double denom = b - a * c[i - 1];
        c[i] = cc / denom;
        d[i] = (r - a * d[i - 1]) / denom;
    }
    // Runs from k - 2 down to 1, leaving both end values at zero. With two knots it does not run,
    // and the curve is a straight line.
    for (std::size_t i = k - 1; i-- > 1;)
        m[i] = d[i] - c[i] * m[i + 1];
    // Each piece as a cubic in the distance from its left knot, by Horner.
    const long lastKnotSample = static_cast<long>(std::floor(x.back()));
    long t = 0;
    for (; t < count && static_cast<double>(t) <= x.front(); ++t)
        out[static_cast<std::size_t>(t)] = static_cast<float>(y.front());
    // t carries on from piece to piece, so each sample is written once. Knots may fall between
    // samples: one at 1004.5 ends its piece at 1004, and the next starts at 1005 with u = 0.5.
    for (std::size_t seg = 0; seg + 1 < k && t < count; ++seg) {
        const double h = x[seg + 1] - x[seg];
        const double c1 = (y[seg + 1] - y[seg]) / h - h * (2 * m[seg] + m[seg + 1]) / 6;
        const double c2 = m[seg] / 2, c3 = (m[seg + 1] - m[seg]) / (6 * h);
        for (; t < count && static_cast<double>(t) <= x[seg + 1] && t <= lastKnotSample; ++t) {
            const double u = static_cast<double>(t) - x[seg];
            out[static_cast<std::size_t>(t)] =
                static_cast<float>(y[seg] + u * (c1 + u * (c2 + u * c3)));
        }
    }
    for (; t < count; ++t)
        out[static_cast<std::size_t>(t)] = static_cast<float>(y.back());
    return out;
}

} // namespace tolvenar::ecg::detail
