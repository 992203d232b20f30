// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A made 12-lead recording with a delineation whose points are known by
// construction: every beat is the same sum of Gaussian waves, so the QRS
// onset and the T end of each lead are where the waves were put, not where
// a delineator found them. The window's tests and benchmarks measure on it
// without depending on the delineator.

#include "ecg/Delineation.h"
#include "ecg/Recording.h"

#include <array>
#include <cmath>

namespace tolvenar::test {

struct SyntheticLead
{
    const char *name;
    double r;      // R amplitude, µV (negative: a QS complex, as in aVR)
    double t;      // T amplitude, µV
    double tEndMs; // T end, ms after the R peak
};

// The T end differs from lead to lead, so QT max and QT min name two leads.
inline constexpr std::array<SyntheticLead, 12> kSyntheticLeads = {{
    {"I", 900, 250, 360},
    {"II", 1200, 320, 372},
    {"III", 400, 120, 356},
    {"aVR", -1000, -260, 364},
    {"aVL", 350, 90, 352},
    {"aVF", 800, 220, 366},
    {"V1", 500, 150, 358},
    {"V2", 1100, 400, 380},
    {"V3", 1300, 420, 392}, // the longest QT
    {"V4", 1500, 380, 376},
    {"V5", 1300, 330, 370},
    {"V6", 1000, 270, 348}, // the shortest QT
}};

inline constexpr double kSyntheticQrsOnsetMs = 40; // before the R peak
inline constexpr double kMedianStartMs = -400;     // the median beat's start, from R
inline constexpr double kMedianLengthMs = 1200;

// One beat's voltage at `ms` from its R peak.
inline double syntheticBeat(const SyntheticLead &lead, double ms)
{
    auto wave = [ms](double centre, double width, double height) {
        const double z = (ms - centre) / width;
        return height * std::exp(-0.5 * z * z);
    };
    // The T wave is a Gaussian ending (at 3 widths) where the lead says.
    const double tWidth = 40;
    const double tCentre = lead.tEndMs - 3 * tWidth;
    return wave(-170, 22, 0.12 * std::abs(lead.r)) + wave(-22, 6, -0.1 * lead.r) +
           wave(0, 9, lead.r) + wave(24, 7, -0.15 * lead.r) + wave(tCentre, tWidth, lead.t);
}

struct SyntheticEcg
{
    ecg::Recording recording;
    ecg::Delineation delineation;
};

// `seconds` of strip at `rateHz` samples/s and `bpm` beats/min.
inline SyntheticEcg makeSyntheticEcg(double bpm = 60, double seconds = 10, double rateHz = 1000,
                                     ecg::Sex sex = ecg::Sex::Female)
{
    SyntheticEcg e;
    const double rrMs = 60000.0 / bpm;
    const auto samples = static_cast<std::size_t>(seconds * rateHz);
    e.recording.strip.samplingRateHz = rateHz;
    e.recording.sex = sex;
    e.delineation.samplingRateHz = rateHz;
    e.delineation.meanRrMs = rrMs;
    e.delineation.medianBeatStartMs = kMedianStartMs;
    for (double r = 600; r + 800 < seconds * 1000; r += rrMs)
        e.delineation.beats.push_back(ecg::Beat{r, true, std::nullopt, std::nullopt});
    const auto medianSamples = static_cast<std::size_t>(kMedianLengthMs * rateHz / 1000);
    for (const SyntheticLead &l : kSyntheticLeads) {
        ecg::Lead lead;
        lead.name = l.name;
        lead.samples.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            const double ms = static_cast<double>(i) * 1000.0 / rateHz;
            // The nearest beat's R peak, so that each sample belongs to one beat.
            const double k = std::round((ms - 600) / rrMs);
            lead.samples[i] = static_cast<float>(syntheticBeat(l, ms - (600 + k * rrMs)));
        }
        e.recording.strip.leads.push_back(std::move(lead));

        ecg::LeadDelineation d;
        d.lead = l.name;
        d.medianBeat.resize(medianSamples);
        for (std::size_t i = 0; i < medianSamples; ++i)
            d.medianBeat[i] = static_cast<float>(
                syntheticBeat(l, kMedianStartMs + static_cast<double>(i) * 1000.0 / rateHz));
        d.qrsOnset = {-kMedianStartMs - kSyntheticQrsOnsetMs,
                      ecg::PointMethod::SpatialVelocityOnset};
        d.tEnd = {-kMedianStartMs + l.tEndMs, ecg::PointMethod::TangentSteepestDescent};
        e.delineation.leads.push_back(std::move(d));
    }
    return e;
}

} // namespace tolvenar::test
