// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the beats and the QT are on a recording: R peaks and the mean RR, a
// median beat per lead, and in each lead the QRS onset and the T-wave end on
// that median beat. Every point says how it was found, so that the window can
// show a moved mark as the user's and the tests can hold each method to its
// own tolerance.

#include "ecg/Recording.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvenar::ecg {

enum class PointMethod
{
    None,
    SpatialVelocityOnset,   // QRS onset from the spatial velocity of all leads
    TangentSteepestDescent, // T end: tangent at the steepest T slope meets the baseline
    Manual,                 // placed or moved by the user
};

// Why a lead has no QT, or is left out of QT max / QT min.
enum class LeadExclusion
{
    None,
    Missing, // no samples
    Clipped, // saturated where the beat lies
    FlatT,   // T wave too small to place its end
    Noisy,   // too much noise around the T end
    Outlier, // T end far from the other leads'
    ByUser,
};

struct Mark
{
    std::optional<double> timeMs; // on the median beat, from its first sample
    PointMethod method = PointMethod::None;
};

struct LeadDelineation
{
    std::string lead;
    std::vector<float> medianBeat; // µV, at the strip's rate
    Mark qrsOnset;
    Mark tEnd;
    LeadExclusion exclusion = LeadExclusion::None;
    std::optional<double> qtMs() const
    {
        if (exclusion != LeadExclusion::None || !qrsOnset.timeMs || !tEnd.timeMs)
            return std::nullopt;
        return *tEnd.timeMs - *qrsOnset.timeMs;
    }
};

// One beat of the strip, in ms from the strip's start.
struct Beat
{
    double rPeakMs = 0;
    bool usedInMedian = true; // false: premature, noisy or at the strip's edge
    std::optional<double> qrsOnsetMs;
    std::optional<double> tEndMs;
};

struct Delineation
{
    double samplingRateHz = 0;
    std::vector<Beat> beats;
    std::optional<double> meanRrMs;
    // The median beat's first sample, relative to its R fiducial, in ms
    // (negative: the window starts before the R peak).
    double medianBeatStartMs = 0;
    std::vector<LeadDelineation> leads;
};

// The numbers the calculator takes, recomputed from the marks and exclusions
// of a delineation (after the user moved a mark, too).
struct QtSummary
{
    std::optional<double> heartRate;  // 60 000 / mean RR
    std::optional<double> globalQtMs; // earliest QRS onset to latest T end
    std::optional<double> qtMaxMs;
    std::optional<double> qtMinMs;
    std::string qtMaxLead;
    std::string qtMinLead;
};

} // namespace tolvenar::ecg
