// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/detail/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenar::ecg::detail {

namespace {

struct Prototype
{
    double cosW, alpha;
};

Prototype Warp(double hz, double rateHz, double quality)
{
    const double w = 2 * std::numbers::pi * hz / rateHz;
    return {std::cos(w), std::sin(w) / (2 * quality)};
}

Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Direct form II transposed, its state set as if the signal had stood at its
// first value forever: no step at the start.
void Run(std::vector<double> &x, const Biquad &s)
{
    if (x.empty())
        return;
    const double dcGain = (s.b0 + s.b1 + s.b2) / (1 + s.a1 + s.a2);
    const double u = x.front(), y = dcGain * u;
    double z2 = s.b2 * u - s.a2 * y;
    double z1 = s.b1 * u - s.a1 * y + z2;
    for (double &v : x) {
        const double in = v;
        const double out = s.b0 * in + z1;
        z1 = s.b1 * in - s.a1 * out + z2;
        z2 = s.b2 * in - s.a2 * out;
        v = out;
    }
}

constexpr double kButterworthQ = 0.70710678118654752;

} // namespace

Biquad LowPass(double cutoffHz, double rateHz)
{
    const auto [c, a] = Warp(cutoffHz, rateHz, kButterworthQ);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad HighPass(double cutoffHz, double rateHz)
{
    const auto [c, a] = Warp(cutoffHz, rateHz, kButterworthQ);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Notch(double centreHz, double rateHz, double quality)
{
    const auto [c, a] = Warp(centreHz, rateHz, quality);
    return Normalised(1, -2 * c, 1, 1 + a, -2 * c, 1 - a);
}

std::vector<float> FilterZeroPhase(std::span<const float> signal, std::span<const Biquad> sections)
{
    const long n = static_cast<long>(signal.size());
    if (n == 0)
        return {};
    // A second of mirror at 1000 Hz outlasts the slowest section's transient.
    const long pad = std::min<long>(n - 1, 1000);
    std::vector<double> x(static_cast<std::size_t>(n + 2 * pad));
    const double first = signal.front(), last = signal.back();
    for (long i = 0; i < pad; ++i)
        x[static_cast<std::size_t>(i)] = 2 * first - signal[static_cast<std::size_t>(pad - i)];
    for (long i = 0; i < n; ++i)
        x[static_cast<std::size_t>(pad + i)] = signal[static_cast<std::size_t>(i)];
    for (long i = 0; i < pad; ++i)
        x[static_cast<std::size_t>(pad + n + i)] =
            2 * last - signal[static_cast<std::size_t>(n - 2 - i)];
    for (const Biquad &s : sections)
        Run(x, s);
    std::reverse(x.begin(), x.end());
    for (const Biquad &s : sections)
        Run(x, s);
    std::reverse(x.begin(), x.end());
    return std::vector<float>(x.begin() + pad, x.begin() + pad + n);
}

double SlopeAt(std::span<const float> signal, long index, int halfWidth)
{
    const long n = static_cast<long>(signal.size());
    const long h = std::min<long>({halfWidth, index, n - 1 - index});
    if (h <= 0)
        return 0;
    double num = 0, den = 0;
    for (long k = -h; k <= h; ++k) {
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
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        const double a = h0, b = 2 * (h0 + h1), cc = h1;
        const double r = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        const double denom = b - a * c[i - 1];
        c[i] = cc / denom;
        d[i] = (r - a * d[i - 1]) / denom;
    }
    for (std::size_t i = k - 1; i-- > 1;)
        m[i] = d[i] - c[i] * m[i + 1];
    std::size_t seg = 0;
    for (long t = 0; t < count; ++t) {
        const double tt = static_cast<double>(t);
        double v;
        if (tt <= x.front()) {
            v = y.front();
        } else if (tt >= x.back()) {
            v = y.back();
        } else {
            while (seg + 2 < k && tt > x[seg + 1])
                ++seg;
            const double h = x[seg + 1] - x[seg];
            const double a = (x[seg + 1] - tt) / h, b = (tt - x[seg]) / h;
            v = a * y[seg] + b * y[seg + 1] +
                ((a * a * a - a) * m[seg] + (b * b * b - b) * m[seg + 1]) * h * h / 6;
        }
        out[static_cast<std::size_t>(t)] = static_cast<float>(v);
    }
    return out;
}

} // namespace tolvenar::ecg::detail
