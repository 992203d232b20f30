// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/detail/Beats.h"

#include <algorithm>
#include <cmath>

namespace tolvenar::ecg::detail {

namespace {

long Samples(double ms, double rateHz)
{
    return std::lround(ms * rateHz / 1000.0);
}

struct Candidate
{
    long at;      // sample of the energy's peak
    double power; // integrated energy there
};

// One candidate per stretch of the integrated energy above the threshold,
// within [from, to).
void Collect(std::span<const double> integrated, std::span<const double> energy, double threshold,
             long from, long to, std::vector<Candidate> &out)
{
    long t = from;
    while (t < to) {
        if (integrated[static_cast<std::size_t>(t)] < threshold) {
            ++t;
            continue;
        }
        long best = t, top = t;
        while (t < to && integrated[static_cast<std::size_t>(t)] >= threshold) {
            if (energy[static_cast<std::size_t>(t)] > energy[static_cast<std::size_t>(best)])
                best = t;
            if (integrated[static_cast<std::size_t>(t)] > integrated[static_cast<std::size_t>(top)])
                top = t;
            ++t;
        }
        out.push_back({best, integrated[static_cast<std::size_t>(top)]});
    }
}

// Keeps, of candidates closer than the refractory period, the stronger; drops
// a T wave taken for a beat.
std::vector<Candidate> Prune(std::vector<Candidate> c, double rateHz)
{
    std::sort(c.begin(), c.end(),
              [](const Candidate &a, const Candidate &b) { return a.at < b.at; });
    const long refractory = Samples(250, rateHz), tWindow = Samples(360, rateHz);
    std::vector<Candidate> kept;
    for (const Candidate &k : c) {
        if (!kept.empty()) {
            Candidate &prev = kept.back();
            const long gap = k.at - prev.at;
            if (gap < refractory) {
                if (k.power > prev.power)
                    prev = k;
                continue;
            }
            if (gap < tWindow && k.power < 0.5 * prev.power)
                continue;
        }
        kept.push_back(k);
    }
    return kept;
}

} // namespace

float MedianOf(std::span<float> values)
{
    if (values.empty())
        return 0;
    const std::size_t mid = values.size() / 2;
    // A median beat takes the median of a dozen values a thousand times over:
    // there an odd-even transposition sort, all minima and maxima and no
    // branch to mispredict, is quicker than a selection.
    if (values.size() <= 16) {
        const std::size_t n = values.size();
        float v[16];
        std::copy(values.begin(), values.end(), v);
        for (std::size_t pass = 0; pass < n; ++pass)
            for (std::size_t i = pass % 2; i + 1 < n; i += 2) {
                const float a = v[i], b = v[i + 1];
                v[i] = std::min(a, b);
                v[i + 1] = std::max(a, b);
            }
        return n % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    const float upper = values[mid];
    if (values.size() % 2)
        return upper;
    const float lower = *std::max_element(values.begin(), values.begin() + static_cast<long>(mid));
    return (lower + upper) / 2;
}

double MedianInterval(std::span<const long> peaks)
{
    if (peaks.size() < 2)
        return 0;
    std::vector<float> gaps;
    for (std::size_t i = 1; i < peaks.size(); ++i)
        gaps.push_back(static_cast<float>(peaks[i] - peaks[i - 1]));
    return MedianOf(gaps);
}

std::vector<long> FindRPeaks(std::span<const std::vector<float>> bandPassed, double rateHz)
{
    if (bandPassed.empty())
        return {};
    const long n = static_cast<long>(bandPassed.front().size());
    std::vector<double> energy(static_cast<std::size_t>(n), 0.0);
    for (const auto &lead : bandPassed)
        for (long t = 0; t < n; ++t)
            energy[static_cast<std::size_t>(t)] +=
                static_cast<double>(lead[static_cast<std::size_t>(t)]) *
                lead[static_cast<std::size_t>(t)];
    // A centred moving sum over 100 ms: the width of a QRS.
    const long half = std::max(1L, Samples(50, rateHz));
    std::vector<double> integrated(static_cast<std::size_t>(n), 0.0);
    double run = 0;
    for (long t = -half; t < n; ++t) {
        if (t + half < n)
            run += energy[static_cast<std::size_t>(t + half)];
        if (t - half - 1 >= 0)
            run -= energy[static_cast<std::size_t>(t - half - 1)];
        if (t >= 0)
            integrated[static_cast<std::size_t>(t)] = run;
    }
    // The 98th centile of the integrated energy lies within the QRS complexes
    // at any rate above 15 beats/min, and below a lone artefact's spike.
    std::vector<double> sorted = integrated;
    const auto at = sorted.begin() + static_cast<long>(0.98 * static_cast<double>(n - 1));
    std::nth_element(sorted.begin(), at, sorted.end());
    const double threshold = 0.25 * *at;
    if (!(threshold > 0))
        return {};
    std::vector<Candidate> found;
    Collect(integrated, energy, threshold, 0, n, found);
    found = Prune(std::move(found), rateHz);

    // Search back once through gaps over 1.66 median intervals (a beat of
    // small energy missed at the first threshold).
    std::vector<long> peaks;
    for (const Candidate &c : found)
        peaks.push_back(c.at);
    const double rr = MedianInterval(peaks);
    if (rr > 0) {
        std::vector<Candidate> extra = found;
        const long refractory = Samples(250, rateHz);
        for (std::size_t i = 1; i < found.size(); ++i)
            if (static_cast<double>(found[i].at - found[i - 1].at) > 1.66 * rr)
                Collect(integrated, energy, threshold / 2, found[i - 1].at + refractory,
                        found[i].at - refractory, extra);
        found = Prune(std::move(extra), rateHz);
    }
    peaks.clear();
    for (const Candidate &c : found)
        peaks.push_back(c.at);
    return peaks;
}

} // namespace tolvenar::ecg::detail
