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
    Missing, // no samples, or a flat line: nothing was recorded
    Clipped, // saturated where the beat lies
    FlatT,   // T wave too small to place its end
    Noisy,   // too much noise around the T end, or no T limb to draw a tangent on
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
    // The T wave's peak on the median beat, from the PR-segment level (µV,
    // negative for an inverted T); empty where no T was looked for.
    std::optional<double> tAmplitudeUv;
    std::optional<double> qtMs() const
    {
        if (exclusion != LeadExclusion::None || !qrsOnset.timeMs || !tEnd.timeMs)
            return std::nullopt;
        return *tEnd.timeMs - *qrsOnset.timeMs;
    }
};

// Why a beat was left out of the median beat.
enum class BeatExclusion
{
    None,
    Edge,       // its window runs past the strip's start or end
    Premature,  // RR before it well under the strip's median RR
    Morphology, // QRS unlike the other beats' (ectopic, aberrant, artefact)
    Noisy,      // far from the median beat over its whole window
};

// One beat of the strip, in ms from the strip's start.
struct Beat
{
    double rPeakMs = 0;
    bool usedInMedian = true; // false: exclusion says why
    std::optional<double> qrsOnsetMs;
    std::optional<double> tEndMs;
    BeatExclusion exclusion = BeatExclusion::None;
    PointMethod qrsOnsetMethod = PointMethod::None;
    PointMethod tEndMethod = PointMethod::None;
};

// Why a recording gave no beats at all.
enum class DelineationProblem
{
    None,
    NoSamplingRate, // rate missing, zero or too low to see a QRS
    NoLeads,        // no lead with samples
    TooShort,       // under two seconds of signal
    NoBeats,        // no QRS found, or none usable for a median beat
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
    DelineationProblem problem = DelineationProblem::None;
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

// Finds the beats, builds the median beats and places the marks; the leads
// come out in the recording's order, one per strip lead.
//
// Filtering, all zero phase so that no wave moves in time: notches at 50 and
// 60 Hz (Q 30) take out the mains, a 40 Hz low-pass the muscle and electrode
// noise; the QRS detector alone sees the 5-15 Hz band (Pan and Tompkins'),
// on the spatial energy of all leads.
//
// Baseline: each beat's PR segment is the isoelectric level, and a natural
// cubic spline through the PR levels of successive beats is subtracted from
// the lead (Meyer and Keiser's knots), so that wander leaves every beat with
// its PR segment at zero: the level the T tangent meets. The PR segment
// rather than the level after the T, because it is the reference a reader
// takes for the ST segment, no U wave or next P rides on it, and the level
// after the T often stands 50-150 µV away from it in leads with a tall T (its
// tail has not come down when the next P starts); a tangent meeting that
// level would end the T earlier than a reader does with a ruler on the PR.
//
// Beats left out of the median beat: those whose window runs past the strip
// (Edge), those with an RR under 85 % of the strip's median (Premature),
// those whose QRS correlates under 0.9 with a first template (Morphology:
// ectopic, aberrant, artefact; such a beat, premature or not, gets no T end
// of its own), and those whose RMS distance from the median over their whole
// window is over three times the beats' median and over 20 µV (Noisy). The
// kept beats are aligned by cross-correlation of their QRS (±8 ms); a lead's
// median beat is the sample-wise median of its kept beats free of
// saturation, which a beat's noise or a spike cannot pull as a mean would.
// The mean RR is taken over the intervals between sinus beats (neither end
// premature or ectopic).
//
// QRS onset: one for all leads, where the spatial velocity (the length of the
// vector of the leads' slopes) first rises 5 % of its QRS peak above its PR
// level. A lead perpendicular to the first forces starts flat and would read
// a later onset; depolarisation starts at one instant.
//
// T end, per lead: the tangent at the steepest point of the T wave's last
// limb (down from a positive T, up from an inverted one) meets the PR level,
// as manual readers draw it. An area method (the T's area up to its end) ends
// a tall smooth T some 20 ms later than a machine's tangent-like points; the
// tangent is kept because it is what the clinician checks the mark with. A
// lead has no QT when its T is under 100 µV (FlatT), when the T ends of its
// single beats scatter so that the median's could be 10 ms off (Noisy: their
// robust spread times 1.2533 over the square root of their count), when it is
// saturated in most beats (Clipped), or when its T end lies over 20 ms from
// the median of the leads' (Outlier). That limit is fixed rather than scaled
// to the leads' spread, which noise widens: it caps what one lead, a shallow
// T whose tail stays above the PR level, can add to the latest T end and so
// to the global QT. A lead set aside keeps its mark; the clinician can take
// it back.
//
// Under heavy noise (50 µV) the steepest of the noisy slopes is steeper than
// the wave's own, so a small T (100-200 µV) ends up to ~15 ms early; QT min
// suffers first, the global QT, made by the leads with tall T, holds.
//
// Per beat of the strip: the same onset on the beat's own spatial velocity,
// and the median beat's T end moved by the median, over the kept leads, of
// how far that beat's own tangents end from the median beat's.
Delineation Delineate(const Recording &recording);

// Cheap (a pass over the leads): meant to run again on every moved mark.
QtSummary Summarise(const Delineation &delineation);

} // namespace tolvenar::ecg
