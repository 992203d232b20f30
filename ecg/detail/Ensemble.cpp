// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecg/detail/Ensemble.h"

#include "ecg/detail/Beats.h"
#include "ecg/detail/Filters.h"

#include <algorithm>

namespace tolvenar::ecg::detail {

namespace {

// Filters a group of leads into a Strip, then uses that Strip to compare beats with a template,
// level the baseline and find QRS limits. PrepareStrip has to come first: it fills live, the list
// of lead indices that the later loops follow, and clean, whose vectors stay empty for leads not
// in it. Templates are indexed by lead in the same way, with their R at sample pre, so a beat
// sample r + k is set against template sample pre + k. Most ranges are taken on trust from the
// caller; AlignShift and LevelOnPrSegments skip positions that run off the strip.
constexpr double kLowPassHz = 40;
// Centre frequency over bandwidth: the 50 Hz notch is about 1.7 Hz wide in each pass, the 60 Hz
// one 2 Hz.
constexpr double kMainsQuality = 30;
// Under 10 µV from top to bottom over the whole strip, a lead recorded nothing.
constexpr double kFlatLeadUv = 10;
constexpr double kVelocityHalfWidthMs = 2;

} // namespace

Strip PrepareStrip(const LeadGroup &strip)
{
    Strip s;
    s.rate = strip.samplingRateHz;
    // -1 means no lead with samples has been met yet. Empty leads do not count, so one missing
    // lead does not shorten the strip to nothing; leads of 5000, 0 and 4990 samples give 4990.
    long length = -1;
    for (const Lead &lead : strip.leads)
        if (!lead.samples.empty())
            length = length < 0 ? static_cast<long>(lead.samples.size())
                                : std::min(length, static_cast<long>(lead.samples.size()));
    s.length = std::max(0L, length);
    // A notch at or above the Nyquist frequency would be no notch.
    std::vector<Biquad> sections;
    // The factor 2.2 keeps the centre a little below half the rate: at 125 Hz the 50 Hz notch is
    // added (limit 110) and the 60 Hz one is not (limit 132).
    for (double mains : {50.0, 60.0})
        if (s.rate > 2.2 * mains)
            sections.push_back(Notch(mains, s.rate, kMainsQuality));
    // Below 100 Hz the cutoff follows the rate so that it stays under Nyquist: 80 Hz sampling
    // gives 32 Hz.
    sections.push_back(LowPass(std::min(kLowPassHz, 0.4 * s.rate), s.rate));
    std::vector<std::span<const float>> inputs;
    for (std::size_t l = 0; l < strip.leads.size(); ++l) {
        const Lead &lead = strip.leads[l];
        const std::span<const float> x(lead.samples.data(),
                                       lead.samples.empty() ? 0 : std::size_t(s.length));
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        // The emptiness test must come first, since the iterators of an empty lead cannot be
        // dereferenced.
        const bool present = !x.empty() && *hi - *lo >= kFlatLeadUv;
        s.present.push_back(present);
        std::vector<std::uint32_t> clipped = lead.clippedSamples;
        // ClippedWithin searches by bisection and needs ascending order.
        std::sort(clipped.begin(), clipped.end());
        s.clipped.push_back(std::move(clipped));
        if (present) {
            s.live.push_back(l);
            inputs.push_back(x);
        }
    }
    std::vector<std::vector<float>> filtered = FilterEachZeroPhase(inputs, sections);
    // The filter's output is packed, one signal per live lead; live[k] puts each back at its
    // lead's own index.
    s.clean.resize(strip.leads.size());
    for (std::size_t k = 0; k < s.live.size(); ++k)
        s.clean[s.live[k]] = std::move(filtered[k]);
    return s;
}

// True when a clipped sample lies in [from, to). With clipped samples 120 and 480, the range 100
// to 120 gives false and 100 to 121 gives true.
bool ClippedWithin(const std::vector<std::uint32_t> &sorted, long from, long to)
{
    // A negative from would wrap to a huge unsigned value, hence the clamp before the cast.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(),
                                     static_cast<std::uint32_t>(std::max(0L, from)));
    return it != sorted.end() && static_cast<long>(*it) < to;
}

// With r = 100, pre = 250, post = 450 and length = 5000, the window starts at 0, is 550 long and
// has its R at 100 rather than at 250.
Window WindowAround(long r, long pre, long post, long length)
{
    const long start = std::max(0L, r - pre);
    const long end = std::min(length, r + post);
    return {start, std::max(0L, end - start), r - start};
}

// The window must lie inside x, so the empty signal of a lead that is not live cannot be cut with
// a non-empty window.
std::vector<float> Cut(const std::vector<float> &x, const Window &w)
{
    return std::vector<float>(x.begin() + w.start, x.begin() + w.start + w.length);
}

std::vector<float> MedianBeat(const std::vector<float> &x, std::span<const long> rs, long pre,
                              long post, std::span<const float> offsets, Span only)
{
    const long len = pre + post;
    std::vector<float> out(static_cast<std::size_t>(len), 0.0f);
    // One value per beat, refilled for each t because MedianOf reorders it. A single outlying beat
    // hardly moves the result: 10, 12 and 300 give 12.
    std::vector<float> column(rs.size());
    const long from = std::max(0L, only.from), to = only.to < 0 ? len : std::min(len, only.to);
    for (long t = from; t < to; ++t) {
        for (std::size_t b = 0; b < rs.size(); ++b)
            column[b] = x[static_cast<std::size_t>(rs[b] - pre + t)] -
                        (offsets.empty() ? 0.0f : offsets[b]);
        out[static_cast<std::size_t>(t)] = MedianOf(column);
    }
    return out;
}

namespace {

// Sum of the products of two stretches, each less its own mean.
double CentredProduct(const float *a, const float *b, long count, double *aa = nullptr,
                      double *bb = nullptr)
{
    // count must be positive. The sums for aa and bb are added to what the caller already holds,
    // which lets QrsCorrelation pool them over the leads.
    double ma = 0, mb = 0;
    for (long t = 0; t < count; ++t) {
        ma += a[t];
        mb += b[t];
    }
    ma /= static_cast<double>(count);
    mb /= static_cast<double>(count);
    double ab = 0;
    for (long t = 0; t < count; ++t) {
        ab += (a[t] - ma) * (b[t] - mb);
        if (aa)
            *aa += (a[t] - ma) * (a[t] - ma);
        if (bb)
            *bb += (b[t] - mb) * (b[t] - mb);
    }
    return ab;
}

} // namespace

long AlignShift(const Strip &s, const Signals &templ, long r, long pre, long maxShift)
{
    // Against the template less its mean, the beat's own mean drops out of
    // the product: one pass a shift.
    const long half = Samples(50, s.rate), count = 2 * half + 1;
    std::vector<std::vector<double>> centred;
    for (std::size_t l : s.live) {
        const float *m = templ[l].data() + (pre - half);
        double mean = 0;
        for (long t = 0; t < count; ++t)
            mean += m[t];
        mean /= static_cast<double>(count);
        std::vector<double> c(static_cast<std::size_t>(count));
        for (long t = 0; t < count; ++t)
            c[static_cast<std::size_t>(t)] = m[t] - mean;
        centred.push_back(std::move(c));
    }
    double best = -1e300;
    long bestShift = 0;
    for (long shift = -maxShift; shift <= maxShift; ++shift) {
        // Shifts whose stretch would leave the strip are passed over; if none fits, the result is
        // 0.
        if (r + shift - half < 0 || r + shift + half >= s.length)
            continue;
        double score = 0;
        // The leads share one score, so they all move by the same shift.
        for (std::size_t k = 0; k < s.live.size(); ++k) {
            const float *x = s.clean[s.live[k]].data() + (r + shift - half);
            const double *c = centred[k].data();
            for (long t = 0; t < count; ++t)
                score += x[t] * c[t];
        }
        // Strictly greater, so of equal scores the first tried, the most negative shift, is kept.
        if (score > best) {
            best = score;
            bestShift = shift;
        }
    }
    return bestShift;
}

double QrsCorrelation(const Strip &s, const Signals &templ, long r, long pre)
{
    // At 500 Hz, from is -30 and count 81. The whole stretch must lie within both the strip and
    // the template, as no bounds are tested here.
    const long from = -Samples(60, s.rate), count = Samples(100, s.rate) - from + 1;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t l : s.live)
        ab += CentredProduct(s.clean[l].data() + (r + from), templ[l].data() + (pre + from), count,
                             &aa, &bb);
    // Each lead loses its own mean, but the energies are pooled before dividing, so leads with
    // larger deflections weigh more. The result runs from -1 to 1, and is 0 when either side is
    // flat.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The velocity is computed 10 ms beyond FindQrs's reach on each side and is zero elsewhere. At low
// rates 2 ms rounds to no samples (0.4 at 200 Hz), so the half width is held at 1 or more.
std::optional<QrsLimits> QrsOf(const Signals &beatLeads, long r, double rateHz)
{
    // FindQrs looks 250 ms before the R and 200 ms after it.
    const auto velocity = SpatialVelocity(
        beatLeads, std::max(1, static_cast<int>(Samples(kVelocityHalfWidthMs, rateHz))),
        r - Samples(260, rateHz), r + Samples(210, rateHz));
    return FindQrs(velocity, r, rateHz);
}

Signals LevelOnPrSegments(const Strip &s, std::span<const long> knotBeats, long isoFrom,
                          long isoLength)
{
    // The knots' positions are shared by the leads, and at and starts stay in step. The knot beats
    // must come in ascending order without repeats, as NaturalSpline needs strictly increasing
    // positions.
    std::vector<double> at;
    std::vector<long> starts;
    for (long r : knotBeats) {
        const long from = r + isoFrom;
        if (from < 0 || from + isoLength > s.length)
            continue;
        // The mean level belongs to the middle of the segment: 10 samples from 1000 are centred on
        // 1004.5.
        at.push_back(static_cast<double>(from) + static_cast<double>(isoLength - 1) / 2);
        starts.push_back(from);
    }
    Signals level(s.clean.size());
    for (std::size_t l : s.live) {
        std::vector<double> knotLevel;
        for (long from : starts) {
            double sum = 0;
            for (long t = 0; t < isoLength; ++t)
                sum += s.clean[l][static_cast<std::size_t>(from + t)];
            knotLevel.push_back(sum / static_cast<double>(isoLength));
        }
        // Without a usable knot the baseline is zero and the lead is left as it was; with one, a
        // constant is taken off.
        const std::vector<float> baseline = NaturalSpline(at, knotLevel, s.length);
        level[l] = s.clean[l];
        for (long t = 0; t < s.length; ++t)
            level[l][static_cast<std::size_t>(t)] -= baseline[static_cast<std::size_t>(t)];
    }
    return level;
}

} // namespace tolvenar::ecg::detail
