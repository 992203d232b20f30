// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/GridFinder_p.h"

#include <algorithm>
#include <cmath>

namespace tolvenar::ecg::detail {

namespace {

// Below these the autocorrelation shows no 1 mm line, or no heavier 5 mm one.
constexpr double kMinMinorContrast = 0.02;
constexpr double kMinMajorContrast = 0.02;
// Lines this regular are a grid of their own, not noise.
constexpr double kStrongMinorContrast = 0.2;

// Linear interpolation of a sampled function at x.
double At(const std::vector<double> &values, double x)
{
    if (x <= 0)
        return values.front();
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= values.size())
        return values.back();
    const double f = x - double(i);
    return values[i] * (1 - f) + values[i + 1] * f;
}

double MaxOver(const std::vector<double> &values, double from, double to)
{
    double best = At(values, from);
    for (int k = 1; k <= 8; ++k)
        best = std::max(best, At(values, from + (to - from) * k / 8.0));
    return best;
}

// The peak at integer index i refined by the parabola through its neighbours.
double Refined(const std::vector<double> &values, std::size_t i)
{
    if (i == 0 || i + 1 >= values.size())
        return double(i);
    const double curve = values[i - 1] - 2 * values[i] + values[i + 1];
    if (curve >= 0)
        return double(i);
    return double(i) + std::clamp(0.5 * (values[i - 1] - values[i + 1]) / curve, -0.5, 0.5);
}

// The profile less its moving mean over `window` bins: what is left are the
// lines, whatever the lighting did across the paper.
std::vector<double> HighPass(const std::vector<double> &profile, int window)
{
    const std::size_t n = profile.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + profile[i];
    std::vector<double> out(n);
    const std::size_t half = static_cast<std::size_t>(window / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = i > half ? i - half : 0;
        const std::size_t hi = std::min(n, i + half + 1);
        out[i] = profile[i] - (prefix[hi] - prefix[lo]) / double(hi - lo);
    }
    return out;
}

std::vector<double> Autocorrelation(const std::vector<double> &d, std::size_t maxLag)
{
    std::vector<double> r(maxLag + 1, 0.0);
    const std::size_t n = d.size();
    for (std::size_t lag = 0; lag <= maxLag; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < n; ++i)
            sum += d[i] * d[i + lag];
        r[lag] = sum / double(n - lag);
    }
    if (r[0] <= 0)
        return {};
    const double zero = r[0];
    for (double &value : r)
        value /= zero;
    return r;
}

struct Candidate
{
    double minor = 0; // 1 mm, bins
    double major = 0; // 5 mm, bins
    double minorContrast = 0;
    double majorContrast = 0;
};

// The 1 mm period: the shortest peak of the autocorrelation standing above
// its values at half and one and a half of it (so not twice a shorter period)
// whose fifth multiple stands above its fourth and sixth (so every fifth line
// is heavier).
bool BestCandidate(const std::vector<double> &r, double maxPeriod, Candidate &best)
{
    const auto top = static_cast<std::size_t>(std::floor(maxPeriod)) + 1;
    std::vector<double> finer;
    for (std::size_t lag = 2; lag <= top && lag + 1 < r.size(); ++lag) {
        if (!(r[lag] >= r[lag - 1] && r[lag] > r[lag + 1]))
            continue;
        Candidate c;
        c.minor = Refined(r, lag);
        if (c.minor < kMinPixelsPerMm || c.minor > maxPeriod)
            continue;
        c.minorContrast = At(r, c.minor) - 0.5 * (At(r, 0.5 * c.minor) + At(r, 1.5 * c.minor));
        const auto from = static_cast<std::size_t>(std::floor(4.4 * c.minor));
        const auto to = std::min(r.size() - 2, static_cast<std::size_t>(std::ceil(5.6 * c.minor)));
        std::size_t peak = from;
        for (std::size_t i = from; i <= to; ++i) {
            if (r[i] > r[peak])
                peak = i;
        }
        if (peak == 0 || r[peak] < r[peak - 1] || r[peak] < r[peak + 1])
            continue; // no peak near 5 mm, only a slope
        c.major = Refined(r, peak);
        const double t = c.major / 5;
        const double fourth = MaxOver(r, 4 * t - 0.25 * t, 4 * t + 0.25 * t);
        const double sixth = MaxOver(r, 6 * t - 0.25 * t, 6 * t + 0.25 * t);
        c.majorContrast = At(r, c.major) - std::max(fourth, sixth);
        if (c.minorContrast < kMinMinorContrast)
            continue;
        // Equal lines at a period dividing this one: squared paper, whose
        // every fifth square is no different.
        const bool multiple = std::any_of(finer.begin(), finer.end(), [&](double period) {
            const double ratio = c.minor / period;
            return std::abs(ratio - std::round(ratio)) < 0.015 * ratio;
        });
        if (multiple)
            return false;
        if (c.majorContrast < kMinMajorContrast) {
            if (c.minorContrast > kStrongMinorContrast)
                finer.push_back(c.minor);
            continue;
        }
        // The shortest period wins: its multiples pass the same tests.
        best = c;
        return true;
    }
    return false;
}

struct Observed
{
    int index = 0; // in 1 mm steps; multiples of 5 are the 5 mm lines
    double position = 0;
    double height = 0;
};

// Least squares position = a + b * index over the kept lines.
bool Fit(const std::vector<Observed> &lines, const std::vector<bool> &kept, double &a, double &b)
{
    double n = 0, si = 0, sp = 0, sii = 0, sip = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!kept[k])
            continue;
        const double i = lines[k].index;
        n += 1;
        si += i;
        sp += lines[k].position;
        sii += i * i;
        sip += i * lines[k].position;
    }
    const double det = n * sii - si * si;
    if (n < 2 || det <= 0)
        return false;
    b = (n * sip - si * sp) / det;
    a = (sp - b * si) / n;
    return true;
}

} // namespace

Spacing FindSpacing(const std::vector<double> &profile, double maxPeriod)
{
    Spacing spacing;
    const std::size_t n = profile.size();
    maxPeriod = std::min(maxPeriod, double(n) / 25);
    if (maxPeriod < kMinPixelsPerMm)
        return spacing;
    const std::vector<double> d = HighPass(profile, 2 * int(std::ceil(5 * maxPeriod)) + 1);
    const std::vector<double> r = Autocorrelation(
        d, std::min(n - 1, static_cast<std::size_t>(std::ceil(6.5 * maxPeriod)) + 2));
    Candidate best;
    if (r.empty() || !BestCandidate(r, maxPeriod, best))
        return spacing;
    spacing.minorContrast = best.minorContrast;
    spacing.majorContrast = best.majorContrast;
    // The 5 mm period from its farthest multiple in reach: a tenth of a pixel
    // wrong at one period would put the comb below a millimetre off within
    // forty of them.
    double major = best.major;
    for (int k = int((double(r.size()) - 2) / major - 0.5); k >= 2; --k) {
        const auto from = static_cast<std::size_t>(std::ceil((k - 0.2) * major));
        const auto to = std::min(r.size() - 2, static_cast<std::size_t>((k + 0.2) * major));
        if (to <= from)
            continue;
        std::size_t peak = from;
        for (std::size_t i = from; i <= to; ++i) {
            if (r[i] > r[peak])
                peak = i;
        }
        if (peak == from || peak == to)
            continue;
        major = Refined(r, peak) / k;
        break;
    }
    const double minor = major / 5;

    // Where the 5 mm lines fall: the phase whose comb collects the most over
    // the middle of the profile.
    const double middle = double(n) / 2;
    const double reach = std::min(middle, 10 * major);
    double phase = 0;
    double phaseScore = -1e300;
    for (double p = 0; p < major; p += 0.25) {
        double sum = 0;
        for (double x = p + std::floor((middle - reach) / major) * major; x < middle + reach;
             x += major)
            sum += At(d, x);
        if (sum > phaseScore) {
            phaseScore = sum;
            phase = p;
        }
    }

    // Each expected line looked for near where the comb puts it.
    std::vector<Observed> lines;
    const int firstIndex = -int(std::floor(phase / minor));
    for (int index = firstIndex;; ++index) {
        const double expected = phase + index * minor;
        if (expected > double(n - 1))
            break;
        const auto lo = static_cast<std::size_t>(std::max(0.0, std::ceil(expected - 0.35 * minor)));
        const auto hi = std::min(n - 1, static_cast<std::size_t>(expected + 0.35 * minor));
        if (hi < lo)
            continue;
        std::size_t peak = lo;
        for (std::size_t i = lo; i <= hi; ++i) {
            if (d[i] > d[peak])
                peak = i;
        }
        if (d[peak] <= 0 || peak == lo || peak == hi)
            continue;
        lines.push_back({index, Refined(d, peak), d[peak]});
    }
    if (lines.size() < 10)
        return spacing;

    // Faint lines are noise between lines; heavy ones are checked by the fit.
    std::vector<double> heights[2];
    for (const Observed &line : lines)
        heights[line.index % 5 == 0].push_back(line.height);
    double floor[2] = {0, 0};
    for (int kind = 0; kind < 2; ++kind) {
        auto &h = heights[kind];
        if (h.empty())
            continue;
        std::nth_element(h.begin(), h.begin() + h.size() / 2, h.end());
        floor[kind] = 0.3 * h[h.size() / 2];
    }
    std::vector<bool> kept(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        kept[k] = lines[k].height > floor[lines[k].index % 5 == 0];

    // A line off the fitted comb by more than a fraction of a millimetre is
    // something else (the trace, a letter); the fit is redone without it.
    double a = phase;
    double b = minor;
    double tolerance = 0.25 * minor;
    for (int round = 0; round < 3; ++round) {
        double squares = 0;
        int count = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!kept[k])
                continue;
            const double residual = lines[k].position - (a + b * lines[k].index);
            if (std::abs(residual) > tolerance) {
                kept[k] = false;
                continue;
            }
            squares += residual * residual;
            ++count;
        }
        if (count < 10 || !Fit(lines, kept, a, b))
            return spacing;
        tolerance = std::max(0.12 * minor, 3 * std::sqrt(squares / count));
    }

    int lowIndex = 0;
    int highIndex = 0;
    int keptCount = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!kept[k])
            continue;
        highIndex = lines[k].index;
        if (keptCount++ == 0)
            lowIndex = lines[k].index;
    }
    // At least 15 mm with three 5 mm lines in it.
    int majors = 0;
    for (int index = lowIndex; index <= highIndex; ++index)
        majors += index % 5 == 0;
    if (highIndex - lowIndex < 15 || majors < 3)
        return spacing;

    spacing.found = true;
    spacing.period = b;
    spacing.inlierFraction = double(keptCount) / double(highIndex - lowIndex + 1);
    std::size_t k = 0;
    for (int index = lowIndex; index <= highIndex; ++index) {
        while (k < lines.size() && lines[k].index < index)
            ++k;
        const bool seen = k < lines.size() && lines[k].index == index && kept[k];
        spacing.lines.push_back(seen ? lines[k].position : a + b * index);
        spacing.major.push_back(((index % 5) + 5) % 5 == 0);
    }
    return spacing;
}

} // namespace tolvenar::ecg::detail
