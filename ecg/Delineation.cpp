// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/Delineation.h"

#include "ecg/detail/Beats.h"
#include "ecg/detail/Filters.h"
#include "ecg/detail/Waves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// How the marks are found, and what keeps a disturbance from moving them.
//
// Filtering (all zero phase, so no wave moves in time): notches at 50 and
// 60 Hz (Q 30) take out the mains, a 40 Hz low-pass the muscle and
// electrode noise; the QRS detector alone sees the 5-15 Hz band.
//
// Baseline: each beat's PR segment is taken as the isoelectric level, and a
// natural cubic spline through the PR levels of successive beats is
// subtracted from the lead (Meyer and Keiser's knot method). Wander then
// leaves every beat with its PR segment at zero, which is the level the T
// tangent meets. The PR segment rather than the level after the T: it is the
// reference a reader uses for the ST segment, it lies before the T so no U
// wave or next P rides on it, and the level after the T often stands
// 50-150 µV away from it in leads with a tall T (the T's tail has not
// reached the baseline when the next P starts); a tangent meeting that higher
// level ends the T earlier than a reader does with a ruler on the PR level.
//
// Beats: premature beats (RR under 85 % of the strip's median), beats whose
// QRS correlates under 0.9 with the others' (ectopic, aberrant, artefacts)
// and beats far from the median beat over their whole window (noise: RMS
// residual over three times the beats' median and over 20 µV) stay out of the
// median beat, as do the beats whose window runs past the strip. Each kept
// beat is aligned on the others by cross-correlation of its QRS (±8 ms), then
// the median beat is the sample-wise median of the kept beats, lead by lead,
// which a beat's noise or a spike cannot pull as a mean would.
//
// QRS onset: one for all leads, where the spatial velocity (the length of the
// vector of the twelve slopes) first rises 5 % of its QRS peak above its PR
// level. A lead whose axis is perpendicular to the first forces shows a flat
// start and would read a later onset; depolarisation starts at one instant.
//
// T end, per lead: the tangent at the steepest point of the T wave's last limb
// (down from a positive T, up from an inverted one) meets the PR level: the
// manual readers' method. Against a machine's points this sits a few ms
// either side, where an area method (the T's area to its end) ends the T some
// 20 ms later on a tall smooth T: we keep the tangent, the method a clinician
// checks the mark with. Leads are left without a QT when the T is under
// 100 µV (flat), when its end is uncertain by over 10 ms from the beats' scatter
// (noisy), when the lead is saturated over most beats (clipped), and when its
// T end lies far from the other leads' (outlier: more than 3 robust standard
// deviations and more than 20 ms from their median), since one such lead
// would decide the latest T end and so the global QT.
//
// Per beat of the strip: the same onset on the beat's own spatial velocity,
// and the T end of the median beat moved by the median, over the kept leads,
// of how far that beat's own tangent ends from the median beat's.

namespace tolvenar::ecg {

namespace {

using detail::Biquad;

constexpr double kMinRateHz = 100;
constexpr double kMinStripSeconds = 2;
constexpr double kLowPassHz = 40;
constexpr double kMainsQuality = 30;
constexpr double kPrematureShare = 0.85;
constexpr double kMinCorrelation = 0.9;
constexpr double kNoisyFactor = 3;
constexpr double kNoisyFloorUv = 20;
constexpr double kAlignMs = 8;
constexpr double kFlatLeadUv = 10;
constexpr double kNoisyTEndMs = 10;
constexpr double kOutlierFloorMs = 20;
constexpr double kOutlierDeviations = 3;
constexpr double kVelocityHalfWidthMs = 2;

long Samples(double ms, double rateHz)
{
    return std::lround(ms * rateHz / 1000.0);
}

double Ms(double samples, double rateHz)
{
    return samples * 1000.0 / rateHz;
}

bool ClippedWithin(const std::vector<std::uint32_t> &sorted, long from, long to)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(),
                                     static_cast<std::uint32_t>(std::max(0L, from)));
    return it != sorted.end() && static_cast<long>(*it) < to;
}

struct Strip
{
    double rate = 0;
    long length = 0;
    std::vector<bool> present;
    std::vector<std::vector<float>> clean;
    std::vector<std::vector<std::uint32_t>> clipped;
};

// A window of a beat: [start, start + length) of the strip, with its R
// fiducial at sample r of the window.
struct Window
{
    long start = 0;
    long length = 0;
    long r = 0;
};

Window WindowAround(long r, long pre, long post, long length)
{
    const long start = std::max(0L, r - pre);
    const long end = std::min(length, r + post);
    return {start, std::max(0L, end - start), r - start};
}

std::vector<float> Cut(const std::vector<float> &x, const Window &w)
{
    return std::vector<float>(x.begin() + w.start, x.begin() + w.start + w.length);
}

// Sample-wise median of the beats' windows (full windows only) of one signal.
std::vector<float> MedianBeat(const std::vector<float> &x, std::span<const long> rs, long pre,
                              long post, std::span<const float> offsets = {})
{
    const long len = pre + post;
    std::vector<float> out(static_cast<std::size_t>(len));
    std::vector<float> column(rs.size());
    for (long t = 0; t < len; ++t) {
        for (std::size_t b = 0; b < rs.size(); ++b)
            column[b] = x[static_cast<std::size_t>(rs[b] - pre + t)] -
                        (offsets.empty() ? 0.0f : offsets[b]);
        out[static_cast<std::size_t>(t)] = detail::MedianOf(column);
    }
    return out;
}

} // namespace

namespace {

Strip Prepare(const Recording &recording, Delineation &out)
{
    Strip s;
    s.rate = recording.strip.samplingRateHz;
    const auto &leads = recording.strip.leads;
    long length = -1;
    for (const Lead &lead : leads)
        if (!lead.samples.empty())
            length = length < 0 ? static_cast<long>(lead.samples.size())
                                : std::min(length, static_cast<long>(lead.samples.size()));
    s.length = std::max(0L, length);
    const std::array<Biquad, 3> sections{
        detail::Notch(50, s.rate, kMainsQuality), detail::Notch(60, s.rate, kMainsQuality),
        detail::LowPass(std::min(kLowPassHz, 0.4 * s.rate), s.rate)};
    // A notch at or above the Nyquist frequency would be no notch.
    const std::span<const Biquad> used =
        s.rate > 130 ? std::span<const Biquad>(sections)
                     : (s.rate > 110 ? std::span<const Biquad>(sections).subspan(0, 1)
                                     : std::span<const Biquad>(sections).subspan(2));
    for (const Lead &lead : leads) {
        LeadDelineation d;
        d.lead = lead.name;
        std::span<const float> x(lead.samples.data(),
                                 lead.samples.empty() ? 0 : std::size_t(s.length));
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        const bool present = !x.empty() && *hi - *lo >= kFlatLeadUv;
        if (!present)
            d.exclusion = LeadExclusion::Missing;
        s.present.push_back(present);
        s.clean.push_back(present ? detail::FilterZeroPhase(x, used) : std::vector<float>{});
        std::vector<std::uint32_t> clipped = lead.clippedSamples;
        std::sort(clipped.begin(), clipped.end());
        s.clipped.push_back(std::move(clipped));
        out.leads.push_back(std::move(d));
    }
    return s;
}

// Shift (samples) that best lays the beat's QRS on the template's.
long AlignShift(const Strip &s, const std::vector<std::vector<float>> &templ, long r, long pre,
                long maxShift, const std::vector<std::size_t> &leads)
{
    const long half = Samples(50, s.rate);
    double best = -1e300;
    long bestShift = 0;
    for (long shift = -maxShift; shift <= maxShift; ++shift) {
        if (r + shift - half < 0 || r + shift + half >= s.length)
            continue;
        double score = 0;
        for (std::size_t l : leads) {
            const auto &x = s.clean[l];
            const auto &m = templ[l];
            double mx = 0, mm = 0;
            for (long t = -half; t <= half; ++t) {
                mx += x[static_cast<std::size_t>(r + shift + t)];
                mm += m[static_cast<std::size_t>(pre + t)];
            }
            mx /= static_cast<double>(2 * half + 1);
            mm /= static_cast<double>(2 * half + 1);
            for (long t = -half; t <= half; ++t)
                score += (x[static_cast<std::size_t>(r + shift + t)] - mx) *
                         (m[static_cast<std::size_t>(pre + t)] - mm);
        }
        if (score > best) {
            best = score;
            bestShift = shift;
        }
    }
    return bestShift;
}

// Correlation of a beat's QRS, all leads end to end, with the template's.
double QrsCorrelation(const std::vector<std::vector<float>> &signal,
                      const std::vector<std::vector<float>> &templ, long r, long pre, double rate,
                      const std::vector<std::size_t> &leads)
{
    const long from = -Samples(60, rate), to = Samples(100, rate);
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t k = 0; k < leads.size(); ++k) {
        const std::size_t l = leads[k];
        double mx = 0, my = 0;
        for (long t = from; t <= to; ++t) {
            mx += signal[l][static_cast<std::size_t>(r + t)];
            my += templ[l][static_cast<std::size_t>(pre + t)];
        }
        mx /= static_cast<double>(to - from + 1);
        my /= static_cast<double>(to - from + 1);
        for (long t = from; t <= to; ++t) {
            const double a = signal[l][static_cast<std::size_t>(r + t)] - mx;
            const double b = templ[l][static_cast<std::size_t>(pre + t)] - my;
            sxy += a * b;
            sxx += a * a;
            syy += b * b;
        }
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

// The QRS limits of one beat (median or single) from its leads' spatial velocity.
std::optional<detail::QrsLimits> QrsOf(const std::vector<std::vector<float>> &beatLeads, long r,
                                       double rate)
{
    const auto velocity = detail::SpatialVelocity(
        beatLeads, std::max(1, static_cast<int>(Samples(kVelocityHalfWidthMs, rate))));
    return detail::FindQrs(velocity, r, rate);
}

} // namespace

Delineation Delineate(const Recording &recording)
{
    Delineation out;
    const double rate = recording.strip.samplingRateHz;
    out.samplingRateHz = rate;
    if (!(rate >= kMinRateHz)) {
        for (const Lead &lead : recording.strip.leads)
            out.leads.push_back({lead.name, {}, {}, {}, LeadExclusion::None, {}});
        out.problem = DelineationProblem::NoSamplingRate;
        return out;
    }
    Strip s = Prepare(recording, out);
    std::vector<std::size_t> live;
    for (std::size_t l = 0; l < s.present.size(); ++l)
        if (s.present[l])
            live.push_back(l);
    if (live.empty()) {
        out.problem = DelineationProblem::NoLeads;
        return out;
    }
    if (static_cast<double>(s.length) < kMinStripSeconds * rate) {
        out.problem = DelineationProblem::TooShort;
        return out;
    }

    // R peaks on the spatial energy of the QRS band.
    std::vector<std::vector<float>> band(s.clean.size());
    const std::array<Biquad, 2> qrsBand{detail::HighPass(5, rate), detail::LowPass(15, rate)};
    for (std::size_t l : live)
        band[l] = detail::FilterZeroPhase(s.clean[l], qrsBand);
    std::vector<std::vector<float>> liveBand;
    for (std::size_t l : live)
        liveBand.push_back(std::move(band[l]));
    std::vector<long> peaks = detail::FindRPeaks(liveBand, rate);
    const double rr = detail::MedianInterval(peaks);
    if (peaks.size() < 2 || !(rr > 0)) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    const double rrMs = Ms(rr, rate);
    const long pre = Samples(std::clamp(0.40 * rrMs, 200.0, 500.0), rate);
    const long post = Samples(std::clamp(0.70 * rrMs, 350.0, 900.0), rate);
    out.medianBeatStartMs = -Ms(static_cast<double>(pre), rate);

    std::vector<BeatExclusion> why(peaks.size(), BeatExclusion::None);
    auto edge = [&](long r) { return r - pre < 0 || r + post > s.length; };
    for (std::size_t b = 0; b < peaks.size(); ++b) {
        if (edge(peaks[b]))
            why[b] = BeatExclusion::Edge;
        else if (b > 0 && static_cast<double>(peaks[b] - peaks[b - 1]) < kPrematureShare * rr)
            why[b] = BeatExclusion::Premature;
    }
    auto kept = [&] {
        std::vector<long> rs;
        for (std::size_t b = 0; b < peaks.size(); ++b)
            if (why[b] == BeatExclusion::None)
                rs.push_back(peaks[b]);
        return rs;
    };
    if (kept().empty()) // every beat premature: an irregular rhythm, take them all
        for (std::size_t b = 0; b < peaks.size(); ++b)
            if (why[b] == BeatExclusion::Premature)
                why[b] = BeatExclusion::None;
    if (kept().empty()) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }

    // A first template, each beat levelled by its own median, to align the
    // beats on and to tell their morphology by.
    std::vector<std::vector<float>> templ(s.clean.size());
    auto buildTemplate = [&] {
        const std::vector<long> rs = kept();
        for (std::size_t l : live) {
            std::vector<float> levels;
            for (long r : rs) {
                std::vector<float> w(s.clean[l].begin() + (r - pre),
                                     s.clean[l].begin() + (r + post));
                levels.push_back(detail::MedianOf(w));
            }
            templ[l] = MedianBeat(s.clean[l], rs, pre, post, levels);
        }
    };
    buildTemplate();
    const long maxShift = Samples(kAlignMs, rate);
    for (std::size_t b = 0; b < peaks.size(); ++b) {
        if (why[b] == BeatExclusion::Edge)
            continue;
        peaks[b] += AlignShift(s, templ, peaks[b], pre, maxShift, live);
        if (edge(peaks[b]))
            why[b] = BeatExclusion::Edge;
    }
    if (kept().empty()) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    buildTemplate();
    for (std::size_t b = 0; b < peaks.size(); ++b)
        if (why[b] == BeatExclusion::None &&
            QrsCorrelation(s.clean, templ, peaks[b], pre, rate, live) < kMinCorrelation)
            why[b] = BeatExclusion::Morphology;
    if (kept().empty()) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }

    // The PR segment's place, from the template's QRS onset.
    const auto first = QrsOf(templ, pre, rate);
    if (!first) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    const long isoFrom = first->isoStart - pre, isoLength = first->isoLength;

    // Baseline through the PR levels of the sinus beats.
    std::vector<double> knotAt;
    std::vector<std::size_t> knotBeat;
    for (std::size_t b = 0; b < peaks.size(); ++b) {
        if (why[b] == BeatExclusion::Premature || why[b] == BeatExclusion::Morphology)
            continue;
        const long from = peaks[b] + isoFrom;
        if (from < 0 || from + isoLength > s.length)
            continue;
        knotAt.push_back(static_cast<double>(from) + static_cast<double>(isoLength - 1) / 2);
        knotBeat.push_back(b);
    }
    std::vector<std::vector<float>> level(s.clean.size());
    for (std::size_t l : live) {
        std::vector<double> knotLevel;
        for (std::size_t b : knotBeat) {
            double sum = 0;
            for (long t = 0; t < isoLength; ++t)
                sum += s.clean[l][static_cast<std::size_t>(peaks[b] + isoFrom + t)];
            knotLevel.push_back(sum / static_cast<double>(isoLength));
        }
        const std::vector<float> baseline = detail::NaturalSpline(knotAt, knotLevel, s.length);
        level[l] = s.clean[l];
        for (long t = 0; t < s.length; ++t)
            level[l][static_cast<std::size_t>(t)] -= baseline[static_cast<std::size_t>(t)];
    }

    // Noisy beats, against the median of the levelled beats.
    {
        const std::vector<long> rs = kept();
        std::vector<std::vector<float>> median(s.clean.size());
        for (std::size_t l : live)
            median[l] = MedianBeat(level[l], rs, pre, post);
        std::vector<float> residual;
        std::vector<std::size_t> index;
        for (std::size_t b = 0; b < peaks.size(); ++b) {
            if (why[b] != BeatExclusion::None)
                continue;
            double sum = 0;
            for (std::size_t l : live)
                for (long t = 0; t < pre + post; ++t) {
                    const double d = level[l][static_cast<std::size_t>(peaks[b] - pre + t)] -
                                     median[l][static_cast<std::size_t>(t)];
                    sum += d * d;
                }
            residual.push_back(static_cast<float>(
                std::sqrt(sum / static_cast<double>(live.size() * std::size_t(pre + post)))));
            index.push_back(b);
        }
        std::vector<float> sorted = residual;
        const double limit = std::max(kNoisyFactor * detail::MedianOf(sorted), kNoisyFloorUv);
        for (std::size_t k = 0; k < index.size(); ++k)
            if (residual[k] > limit)
                why[index[k]] = BeatExclusion::Noisy;
    }
    const std::vector<long> rs = kept();

    // The median beat of each lead, from its beats free of saturation.
    std::vector<std::vector<float>> median(s.clean.size());
    std::vector<std::size_t> measured;
    for (std::size_t l : live) {
        std::vector<long> clear;
        for (long r : rs)
            if (!ClippedWithin(s.clipped[l], r - pre, r + post))
                clear.push_back(r);
        if (2 * clear.size() <= rs.size()) {
            out.leads[l].exclusion = LeadExclusion::Clipped;
            continue;
        }
        median[l] = MedianBeat(level[l], clear, pre, post);
        out.leads[l].medianBeat = median[l];
        measured.push_back(l);
    }
    if (measured.empty()) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }

    // The QRS, once for all leads, on the median beats.
    const auto qrs = QrsOf(median, pre, rate);
    if (!qrs) {
        out.problem = DelineationProblem::NoBeats;
        return out;
    }
    const long tFrom =
        std::max(std::lround(qrs->offset) + Samples(60, rate), pre + Samples(80, rate));
    const long tTo = std::min(pre + Samples(0.65 * rrMs, rate), pre + post - 1);
    std::vector<detail::TEnd> tEnds(s.clean.size());
    std::vector<std::size_t> found;
    for (std::size_t l : measured) {
        LeadDelineation &d = out.leads[l];
        d.qrsOnset = {Ms(qrs->onset, rate), PointMethod::SpatialVelocityOnset};
        const detail::TEnd t = detail::FindTEnd(median[l], tFrom, tTo, rate);
        tEnds[l] = t;
        d.tAmplitudeUv = t.amplitude;
        if (t.failure != detail::TFailure::None) {
            d.exclusion =
                t.failure == detail::TFailure::Flat ? LeadExclusion::FlatT : LeadExclusion::Noisy;
            continue;
        }
        d.tEnd = {Ms(t.end, rate), PointMethod::TangentSteepestDescent};
        // The median's own scatter where the T ends: the beats' spread about
        // it (a robust standard deviation), over the square root of their
        // count, through the tangent's slope.
        std::vector<float> spread;
        const long around = Samples(40, rate), at = std::lround(t.end);
        for (long r : rs)
            for (long k = std::max(0L, at - around); k <= std::min(pre + post - 1, at + around);
                 k += 2)
                spread.push_back(std::abs(level[l][static_cast<std::size_t>(r - pre + k)] -
                                          median[l][static_cast<std::size_t>(k)]));
        const double sigma =
            1.4826 * detail::MedianOf(spread) * 1.2533 / std::sqrt(static_cast<double>(rs.size()));
        if (Ms(sigma / std::abs(t.slope), rate) > kNoisyTEndMs) {
            d.exclusion = LeadExclusion::Noisy;
            continue;
        }
        found.push_back(l);
    }
    // Leads whose T ends far from the others'.
    if (found.size() >= 3) {
        std::vector<float> ends, deviation;
        for (std::size_t l : found)
            ends.push_back(static_cast<float>(tEnds[l].end));
        std::vector<float> copy = ends;
        const double middle = detail::MedianOf(copy);
        for (float e : ends)
            deviation.push_back(static_cast<float>(std::abs(e - middle)));
        const double spread = 1.4826 * detail::MedianOf(deviation);
        const double limit = std::max(kOutlierDeviations * spread,
                                      static_cast<double>(Samples(kOutlierFloorMs, rate)));
        std::vector<std::size_t> inliers;
        for (std::size_t l : found) {
            if (std::abs(tEnds[l].end - middle) > limit)
                out.leads[l].exclusion = LeadExclusion::Outlier;
            else
                inliers.push_back(l);
        }
        found = inliers;
    }
    double globalEnd = -1;
    for (std::size_t l : found)
        globalEnd = std::max(globalEnd, tEnds[l].end);

    // Each beat's own points.
    for (std::size_t b = 0; b < peaks.size(); ++b) {
        Beat beat;
        beat.rPeakMs = Ms(static_cast<double>(peaks[b]), rate);
        beat.exclusion = why[b];
        beat.usedInMedian = why[b] == BeatExclusion::None;
        const Window w = WindowAround(peaks[b], pre, post, s.length);
        std::vector<std::vector<float>> leads(s.clean.size());
        for (std::size_t l : measured)
            leads[l] = Cut(level[l], w);
        if (const auto q = QrsOf(leads, w.r, rate)) {
            beat.qrsOnsetMs = Ms(static_cast<double>(w.start) + q->onset, rate);
            beat.qrsOnsetMethod = PointMethod::SpatialVelocityOnset;
        }
        if (why[b] != BeatExclusion::Morphology && globalEnd > 0) {
            std::vector<float> shifts;
            const long offset = w.r - pre; // median-beat sample k is window sample k + offset
            for (std::size_t l : found) {
                const detail::TEnd t =
                    detail::FindTEnd(leads[l], tFrom + offset, tTo + offset, rate, &tEnds[l]);
                if (t.failure == detail::TFailure::None)
                    shifts.push_back(
                        static_cast<float>(t.end - static_cast<double>(offset) - tEnds[l].end));
            }
            if (!shifts.empty()) {
                beat.tEndMs =
                    Ms(static_cast<double>(peaks[b] - pre) + globalEnd + detail::MedianOf(shifts),
                       rate);
                beat.tEndMethod = PointMethod::TangentSteepestDescent;
            }
        }
        out.beats.push_back(std::move(beat));
    }

    // Mean RR over the intervals between sinus beats.
    double sum = 0;
    int count = 0;
    auto sinus = [&](std::size_t b) {
        return why[b] != BeatExclusion::Premature && why[b] != BeatExclusion::Morphology;
    };
    for (std::size_t b = 1; b < peaks.size(); ++b)
        if (sinus(b) && sinus(b - 1)) {
            sum += static_cast<double>(peaks[b] - peaks[b - 1]);
            ++count;
        }
    if (count == 0) {
        sum = static_cast<double>(peaks.back() - peaks.front());
        count = static_cast<int>(peaks.size() - 1);
    }
    out.meanRrMs = Ms(sum / count, rate);
    return out;
}

} // namespace tolvenar::ecg
