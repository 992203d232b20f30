// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Made 12-lead recordings whose marks are known by construction, for the
// delineation tests; nothing here calls the code under test.
//
// Each beat is a sum of waves with known edges: the QRS is an R and an S
// raised-cosine pulse that both start at the QRS onset (a raised cosine is
// exactly zero before its start), the P a Gaussian, the T an asymmetric
// Gaussian (rising half sigma 55 ms, falling half sigma 35 ms). The tangent at
// the steepest point of a falling Gaussian of sigma s, at peak + s, meets
// zero at peak + 2 s: that is where a tangent reader ends the T, and the T is
// placed so that this lands at QRS onset + QT in every lead.

#include "ecg/Recording.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace tolvenar::ecg::test {

struct SyntheticRecipe
{
    double rateHz = 1000;
    double seconds = 10;
    double rrMs = 1000;
    double qtMs = 400;
    double noiseUv = 0;  // white, Gaussian, per sample
    double wanderUv = 0; // respiratory sway plus a slow drift
    double mainsUv = 0;  // mains sine
    double mainsHz = 50;
    int prematureBeat = -1; // this beat replaced by a ventricular premature beat
    std::vector<std::string> inverted;
    std::vector<std::string> missing; // no samples
    std::vector<std::string> flat;    // all zero
    std::string smallT;               // T of 40 µV
    std::string clipped;              // saturated over every QRS
    unsigned seed = 1;
};

// The sinus beats whose T ends within the strip.
struct SyntheticTruth
{
    std::vector<double> qrsOnsetMs;
    std::vector<double> tEndMs;
};

struct LeadShape
{
    const char *name;
    double p, r, s, t; // µV
};

inline constexpr std::array<LeadShape, 12> kShapes{{
    {"I", 80, 700, -100, 250},
    {"II", 120, 1100, -150, 400},
    {"III", 50, 450, -100, 160},
    {"aVR", -90, -850, 120, -320},
    {"aVL", 30, 250, -60, 120},
    {"aVF", 80, 750, -120, 280},
    {"V1", 50, 200, -900, -160},
    {"V2", 60, 400, -1200, 500},
    {"V3", 60, 700, -800, 700},
    {"V4", 70, 1300, -400, 700},
    {"V5", 70, 1500, -200, 600},
    {"V6", 60, 1200, -100, 400},
}};

inline double RaisedCosine(double t, double start, double width)
{
    if (t < start || t > start + width)
        return 0;
    const double s = std::sin(std::numbers::pi * (t - start) / width);
    return s * s;
}

inline double Gauss(double t, double centre, double sigma)
{
    const double z = (t - centre) / sigma;
    return std::exp(-0.5 * z * z);
}

inline bool Listed(const std::vector<std::string> &names, const std::string &name)
{
    for (const auto &n : names)
        if (n == name)
            return true;
    return false;
}

// t and onset in ms; one sinus beat's value in µV.
inline double SinusBeat(const LeadShape &l, double t, double onset, double qt, double tScale)
{
    constexpr double up = 55, down = 35;
    const double tPeak = onset + qt - 2 * down;
    const double tWave = t < tPeak ? Gauss(t, tPeak, up) : Gauss(t, tPeak, down);
    return l.p * Gauss(t, onset - 110, 18) + l.r * RaisedCosine(t, onset, 60) +
           l.s * RaisedCosine(t, onset + 40, 50) + l.t * tScale * tWave;
}

// A wide QRS with a discordant T and no P.
inline double PrematureBeat(const LeadShape &l, double t, double onset)
{
    return 1.4 * l.r * RaisedCosine(t, onset, 140) - 0.8 * l.r * Gauss(t, onset + 300, 60);
}

inline Recording MakeRecording(const SyntheticRecipe &recipe, SyntheticTruth *truth = nullptr)
{
    Recording rec;
    rec.strip.samplingRateHz = recipe.rateHz;
    const long n = std::lround(recipe.seconds * recipe.rateHz);
    std::vector<double> onsets;
    for (double t = 350; t < recipe.seconds * 1000; t += recipe.rrMs)
        onsets.push_back(t);
    std::mt19937 gen(recipe.seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    if (truth) {
        truth->qrsOnsetMs.clear();
        truth->tEndMs.clear();
        for (std::size_t b = 0; b < onsets.size(); ++b)
            if (static_cast<int>(b) != recipe.prematureBeat &&
                onsets[b] + recipe.qtMs < recipe.seconds * 1000) {
                truth->qrsOnsetMs.push_back(onsets[b]);
                truth->tEndMs.push_back(onsets[b] + recipe.qtMs);
            }
    }
    for (const LeadShape &shape : kShapes) {
        Lead lead;
        lead.name = shape.name;
        if (Listed(recipe.missing, lead.name)) {
            rec.strip.leads.push_back(std::move(lead));
            continue;
        }
        const double sign = Listed(recipe.inverted, lead.name) ? -1 : 1;
        const double tScale = recipe.smallT == lead.name ? 40.0 / std::abs(shape.t) : 1.0;
        const double sway = phase(gen), mains = phase(gen);
        lead.samples.resize(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) {
            const double t = 1000.0 * static_cast<double>(i) / recipe.rateHz;
            double v = 0;
            for (std::size_t b = 0; b < onsets.size(); ++b) {
                if (std::abs(t - onsets[b]) > 1500)
                    continue;
                if (static_cast<int>(b) == recipe.prematureBeat)
                    v += PrematureBeat(shape, t, onsets[b] - 0.4 * recipe.rrMs);
                else
                    v += SinusBeat(shape, t, onsets[b], recipe.qtMs, tScale);
            }
            v *= sign;
            const double s = t / 1000.0;
            v += recipe.wanderUv * (std::sin(2 * std::numbers::pi * 0.25 * s + sway) +
                                    0.5 * std::sin(2 * std::numbers::pi * 0.07 * s + 2 * sway));
            v += recipe.mainsUv * std::sin(2 * std::numbers::pi * recipe.mainsHz * s + mains);
            v += recipe.noiseUv * noise(gen);
            if (Listed(recipe.flat, lead.name))
                v = 0;
            lead.samples[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
        if (recipe.clipped == lead.name) {
            // Saturated from 10 ms to 40 ms into every QRS.
            for (double onset : onsets)
                for (long i = std::lround((onset + 10) * recipe.rateHz / 1000);
                     i < std::lround((onset + 40) * recipe.rateHz / 1000) && i < n; ++i) {
                    lead.samples[static_cast<std::size_t>(i)] = 1000;
                    lead.clippedSamples.push_back(static_cast<std::uint32_t>(i));
                }
        }
        rec.strip.leads.push_back(std::move(lead));
    }
    return rec;
}

} // namespace tolvenar::ecg::test
