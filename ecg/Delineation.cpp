// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/Delineation.h"

#include "ecg/detail/Beats.h"
#include "ecg/detail/Ensemble.h"
#include "ecg/detail/Filters.h"
#include "ecg/detail/Waves.h"

#include <algorithm>
#include <array>
#include <cmath>

// The method and its reasons are in Delineation.h, above Delineate().

namespace tolvenar::ecg {

namespace {

using detail::Ms;
using detail::Samples;
using detail::Signals;

constexpr double kMinRateHz = 100;
constexpr double kMinStripSeconds = 2;
constexpr double kPrematureShare = 0.85;
constexpr double kMinCorrelation = 0.9;
constexpr double kNoisyFactor = 3;
constexpr double kNoisyFloorUv = 20;
constexpr double kAlignMs = 8;
constexpr double kNoisyTEndMs = 10;
constexpr double kOutlierMs = 20;

// A robust standard deviation: 1.4826 times the median absolute deviation.
double RobustSigma(std::vector<float> v)
{
    std::vector<float> copy = v;
    const float middle = detail::MedianOf(copy);
    for (float &x : v)
        x = std::abs(x - middle);
    return 1.4826 * detail::MedianOf(v);
}

// The beats found, why each is left out of the median, and its window.
struct Beats
{
    std::vector<long> r;
    std::vector<BeatExclusion> why;
    // QRS unlike the template's, premature or not: no T of the template's
    // shape to look for on it.
    std::vector<bool> unlike;
    long pre = 0, post = 0;
    double rr = 0; // median, samples

    std::vector<long> Kept() const
    {
        std::vector<long> rs;
        for (std::size_t b = 0; b < r.size(); ++b)
            if (why[b] == BeatExclusion::None)
                rs.push_back(r[b]);
        return rs;
    }
};

// Premature and edge beats; then the QRS alignment and morphology against a
// first template, each beat levelled by its own mean (the template serves
// slopes and mean-free correlations only).
Signals SortBeats(const detail::Strip &s, Beats &beats)
{
    auto edge = [&](long r) { return r - beats.pre < 0 || r + beats.post > s.length; };
    for (std::size_t b = 0; b < beats.r.size(); ++b) {
        if (edge(beats.r[b]))
            beats.why[b] = BeatExclusion::Edge;
        else if (b > 0 &&
                 static_cast<double>(beats.r[b] - beats.r[b - 1]) < kPrematureShare * beats.rr)
            beats.why[b] = BeatExclusion::Premature;
    }
    if (beats.Kept().empty()) // every beat premature: an irregular rhythm, take them all
        for (BeatExclusion &w : beats.why)
            if (w == BeatExclusion::Premature)
                w = BeatExclusion::None;
    Signals templ(s.clean.size());
    // The template serves the QRS and the PR segment before it: 250 ms
    // either side of the R.
    const detail::Span around{beats.pre - Samples(250, s.rate), beats.pre + Samples(250, s.rate)};
    auto buildTemplate = [&] {
        const std::vector<long> rs = beats.Kept();
        for (std::size_t l : s.live) {
            std::vector<float> levels;
            for (long r : rs) {
                double sum = 0;
                for (long t = r - beats.pre; t < r + beats.post; ++t)
                    sum += s.clean[l][static_cast<std::size_t>(t)];
                levels.push_back(
                    static_cast<float>(sum / static_cast<double>(beats.pre + beats.post)));
            }
            templ[l] = detail::MedianBeat(s.clean[l], rs, beats.pre, beats.post, levels, around);
        }
    };
    if (beats.Kept().empty())
        return templ;
    buildTemplate();
    const long maxShift = Samples(kAlignMs, s.rate);
    for (std::size_t b = 0; b < beats.r.size(); ++b) {
        if (beats.why[b] == BeatExclusion::Edge)
            continue;
        beats.r[b] += detail::AlignShift(s, templ, beats.r[b], beats.pre, maxShift);
        if (edge(beats.r[b]))
            beats.why[b] = BeatExclusion::Edge;
    }
    if (beats.Kept().empty())
        return templ;
    buildTemplate();
    for (std::size_t b = 0; b < beats.r.size(); ++b) {
        if (beats.why[b] == BeatExclusion::Edge)
            continue;
        beats.unlike[b] = detail::QrsCorrelation(s, templ, beats.r[b], beats.pre) < kMinCorrelation;
        if (beats.unlike[b] && beats.why[b] == BeatExclusion::None)
            beats.why[b] = BeatExclusion::Morphology;
    }
    return templ;
}

// Beats far from the median of the levelled beats over their whole window;
// true when none was, and the median (given back) stands as it is.
bool MarkNoisyBeats(const detail::Strip &s, const Signals &level, Beats &beats, Signals &median)
{
    const std::vector<long> rs = beats.Kept();
    const long len = beats.pre + beats.post;
    median.assign(s.clean.size(), {});
    for (std::size_t l : s.live)
        median[l] = detail::MedianBeat(level[l], rs, beats.pre, beats.post);
    std::vector<float> residual;
    std::vector<std::size_t> index;
    for (std::size_t b = 0; b < beats.r.size(); ++b) {
        if (beats.why[b] != BeatExclusion::None)
            continue;
        double sum = 0;
        for (std::size_t l : s.live)
            for (long t = 0; t < len; ++t) {
                const double d = level[l][static_cast<std::size_t>(beats.r[b] - beats.pre + t)] -
                                 median[l][static_cast<std::size_t>(t)];
                sum += d * d;
            }
        residual.push_back(static_cast<float>(
            std::sqrt(sum / static_cast<double>(s.live.size() * static_cast<std::size_t>(len)))));
        index.push_back(b);
    }
    std::vector<float> sorted = residual;
    const double limit = std::max(kNoisyFactor * detail::MedianOf(sorted), kNoisyFloorUv);
    bool none = true;
    for (std::size_t k = 0; k < index.size(); ++k)
        if (residual[k] > limit) {
            beats.why[index[k]] = BeatExclusion::Noisy;
            none = false;
        }
    return none;
}

double MeanRr(const Beats &beats)
{
    auto sinus = [&](std::size_t b) {
        return beats.why[b] != BeatExclusion::Premature &&
               beats.why[b] != BeatExclusion::Morphology;
    };
    double sum = 0;
    int count = 0;
    for (std::size_t b = 1; b < beats.r.size(); ++b)
        if (sinus(b) && sinus(b - 1)) {
            sum += static_cast<double>(beats.r[b] - beats.r[b - 1]);
            ++count;
        }
    if (count == 0)
        return static_cast<double>(beats.r.back() - beats.r.front()) /
               static_cast<double>(beats.r.size() - 1);
    return sum / count;
}

} // namespace

Delineation Delineate(const Recording &recording)
{
    Delineation out;
    const double rate = recording.strip.samplingRateHz;
    out.samplingRateHz = rate;
    for (const Lead &lead : recording.strip.leads) {
        LeadDelineation d;
        d.lead = lead.name;
        out.leads.push_back(std::move(d));
    }
    if (!(rate >= kMinRateHz)) {
        out.problem = DelineationProblem::NoSamplingRate;
        return out;
    }
    const detail::Strip s = detail::PrepareStrip(recording.strip);
    for (std::size_t l = 0; l < s.present.size(); ++l)
        if (!s.present[l])
            out.leads[l].exclusion = LeadExclusion::Missing;
    if (s.live.empty()) {
        out.problem = DelineationProblem::NoLeads;
        return out;
    }
    if (static_cast<double>(s.length) < kMinStripSeconds * rate) {
        out.problem = DelineationProblem::TooShort;
        return out;
    }

    // R peaks on the spatial energy of the QRS band.
    const std::array<detail::Biquad, 2> qrsBand{detail::HighPass(5, rate),
                                                detail::LowPass(15, rate)};
    std::vector<std::span<const float>> live;
    for (std::size_t l : s.live)
        live.push_back(s.clean[l]);
    const Signals band = detail::FilterEachZeroPhase(live, qrsBand);
    Beats beats;
    beats.r = detail::FindRPeaks(band, rate);
    beats.rr = detail::MedianInterval(beats.r);
    if (beats.r.size() < 2 || !(beats.rr > 0)) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    const double rrMs = Ms(beats.rr, rate);
    beats.pre = Samples(std::clamp(0.40 * rrMs, 200.0, 500.0), rate);
    beats.post = Samples(std::clamp(0.70 * rrMs, 350.0, 900.0), rate);
    beats.why.assign(beats.r.size(), BeatExclusion::None);
    beats.unlike.assign(beats.r.size(), false);
    const long pre = beats.pre, post = beats.post;
    out.medianBeatStartMs = -Ms(static_cast<double>(pre), rate);

    const Signals templ = SortBeats(s, beats);
    // The PR segment's place, from the first template's QRS onset.
    const auto first = beats.Kept().empty() ? std::nullopt : detail::QrsOf(templ, pre, rate);
    if (!first) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    std::vector<long> knots;
    for (std::size_t b = 0; b < beats.r.size(); ++b)
        if (beats.why[b] != BeatExclusion::Premature && beats.why[b] != BeatExclusion::Morphology)
            knots.push_back(beats.r[b]);
    const Signals level =
        detail::LevelOnPrSegments(s, knots, first->isoStart - pre, first->isoLength);
    Signals median;
    const bool allKept = MarkNoisyBeats(s, level, beats, median);
    const std::vector<long> rs = beats.Kept();
    out.meanRrMs = Ms(MeanRr(beats), rate);

    // The median beat of each lead, from its beats free of saturation.
    std::vector<std::size_t> measured;
    auto clearIn = [&](std::size_t l, long r) {
        return !detail::ClippedWithin(s.clipped[l], r - pre, r + post);
    };
    for (std::size_t l : s.live) {
        std::vector<long> clear;
        for (long r : rs)
            if (clearIn(l, r))
                clear.push_back(r);
        if (2 * clear.size() <= rs.size()) {
            out.leads[l].exclusion = LeadExclusion::Clipped;
            median[l].clear();
            continue;
        }
        if (!allKept || clear.size() != rs.size())
            median[l] = detail::MedianBeat(level[l], clear, pre, post);
        out.leads[l].medianBeat = median[l];
        measured.push_back(l);
    }
    const auto qrs = measured.empty() ? std::nullopt : detail::QrsOf(median, pre, rate);
    if (!qrs) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }

    // The T end of each lead on its median beat.
    const long tFrom =
        std::max(std::lround(qrs->offset) + Samples(60, rate), pre + Samples(80, rate));
    const long tTo = std::min(pre + Samples(0.65 * rrMs, rate), pre + post - 1);
    std::vector<detail::TEnd> tEnds(s.clean.size());
    std::vector<std::size_t> found;
    for (std::size_t l : measured) {
        LeadDelineation &d = out.leads[l];
        d.qrsOnset = {Ms(qrs->onset, rate), PointMethod::SpatialVelocityOnset};
        tEnds[l] = detail::FindTEnd(median[l], tFrom, tTo, rate);
        d.tAmplitudeUv = tEnds[l].amplitude;
        if (tEnds[l].failure == detail::TFailure::None) {
            d.tEnd = {Ms(tEnds[l].end, rate), PointMethod::TangentSteepestDescent};
            found.push_back(l);
        } else {
            d.exclusion = tEnds[l].failure == detail::TFailure::Flat ? LeadExclusion::FlatT
                                                                     : LeadExclusion::Noisy;
        }
    }

    // Each beat's own QRS onset and, lead by lead, its own T end (in the
    // median beat's samples).
    std::vector<std::vector<std::optional<double>>> beatEnds(
        s.clean.size(), std::vector<std::optional<double>>(beats.r.size()));
    for (std::size_t b = 0; b < beats.r.size(); ++b) {
        Beat beat;
        beat.rPeakMs = Ms(static_cast<double>(beats.r[b]), rate);
        beat.exclusion = beats.why[b];
        beat.usedInMedian = beats.why[b] == BeatExclusion::None;
        const detail::Window w = detail::WindowAround(beats.r[b], pre, post, s.length);
        Signals leads(s.clean.size());
        for (std::size_t l : measured)
            leads[l] = detail::Cut(level[l], w);
        if (const auto q = detail::QrsOf(leads, w.r, rate)) {
            beat.qrsOnsetMs = Ms(static_cast<double>(w.start) + q->onset, rate);
            beat.qrsOnsetMethod = PointMethod::SpatialVelocityOnset;
        }
        if (!beats.unlike[b]) {
            const long offset = w.r - pre; // median-beat sample k is window sample k + offset
            for (std::size_t l : found) {
                const detail::TEnd t =
                    detail::FindTEnd(leads[l], tFrom + offset, tTo + offset, rate, &tEnds[l]);
                if (t.failure == detail::TFailure::None)
                    beatEnds[l][b] = t.end - static_cast<double>(offset);
            }
        }
        out.beats.push_back(std::move(beat));
    }

    // A lead whose median T end the beats' scatter could move by over 10 ms
    // (the beats' robust spread over the square root of their count, times
    // 1.2533 for a median) is noisy.
    std::vector<std::size_t> steady;
    for (std::size_t l : found) {
        std::vector<float> spread;
        for (std::size_t b = 0; b < beats.r.size(); ++b)
            if (beats.why[b] == BeatExclusion::None && clearIn(l, beats.r[b]) && beatEnds[l][b])
                spread.push_back(static_cast<float>(*beatEnds[l][b] - tEnds[l].end));
        const double n = static_cast<double>(spread.size());
        if (spread.size() < 2 || spread.size() * 2 < rs.size() ||
            Ms(1.2533 * RobustSigma(spread) / std::sqrt(n), rate) > kNoisyTEndMs) {
            out.leads[l].exclusion = LeadExclusion::Noisy;
            continue;
        }
        steady.push_back(l);
    }
    found = steady;

    // Leads whose T ends far from the others'. A fixed limit rather than one
    // scaled to the leads' spread: noise widens the spread, and the latest T
    // end, which makes the global QT, would then run as far as one lead takes it.
    if (found.size() >= 3) {
        std::vector<float> ends;
        for (std::size_t l : found)
            ends.push_back(static_cast<float>(tEnds[l].end));
        const double middle = detail::MedianOf(ends);
        std::vector<std::size_t> inliers;
        for (std::size_t l : found) {
            if (std::abs(tEnds[l].end - middle) > static_cast<double>(Samples(kOutlierMs, rate)))
                out.leads[l].exclusion = LeadExclusion::Outlier;
            else
                inliers.push_back(l);
        }
        found = inliers;
    }
    double globalEnd = -1;
    for (std::size_t l : found)
        globalEnd = std::max(globalEnd, tEnds[l].end);

    // A beat's T end: the median beat's, moved by how far that beat's own
    // tangents end from the median beat's, the median over the kept leads.
    for (std::size_t b = 0; b < beats.r.size() && globalEnd > 0; ++b) {
        std::vector<float> shifts;
        for (std::size_t l : found)
            if (beatEnds[l][b])
                shifts.push_back(static_cast<float>(*beatEnds[l][b] - tEnds[l].end));
        if (shifts.empty())
            continue;
        out.beats[b].tEndMs =
            Ms(static_cast<double>(beats.r[b] - pre) + globalEnd + detail::MedianOf(shifts), rate);
        out.beats[b].tEndMethod = PointMethod::TangentSteepestDescent;
    }
    return out;
}

} // namespace tolvenar::ecg
