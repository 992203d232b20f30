// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A digital ECG as every reader returns it: the leads of the rhythm strip in
// microvolts at one sampling rate, what the file says of the patient, and the
// recording machine's own measurements and fiducial points where it holds
// them. Times are milliseconds from the first sample of the strip (sample 0
// at 0 ms) unless a field says otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenar::ecg {

enum class Sex
{
    Unknown,
    Male,
    Female,
};

struct Lead
{
    std::string name;           // "I", "II", ... "V6", or the file's own name
    std::vector<float> samples; // µV, baseline already removed as the file states
    // Samples at the file's digital limits: the signal there was not recorded.
    std::vector<std::uint32_t> clippedSamples;
};

// A block of leads sampled together: the rhythm strip, or the machine's median
// (representative) beat when the file carries one.
struct LeadGroup
{
    double samplingRateHz = 0;
    std::vector<Lead> leads;
};

// What the machine measured, in ms (the heart rate in beats/min).
struct MachineMeasures
{
    std::optional<double> heartRate;
    std::optional<double> rrMs;
    std::optional<double> prMs;
    std::optional<double> qrsMs;
    std::optional<double> qtMs;
    std::optional<double> qtcMs;
};

enum class FiducialKind
{
    POnset,
    POffset,
    QrsOnset,
    QrsOffset,
    TOffset,
    QrsFiducial, // the machine's reference point of the beat (usually the R peak)
    Other,
};

// A point the machine placed. onMedianBeat: timeMs counts from the median
// beat's first sample rather than the strip's.
struct Fiducial
{
    FiducialKind kind = FiducialKind::Other;
    double timeMs = 0;
    bool onMedianBeat = false;
    std::string lead; // empty when the point applies to all leads
};

struct Recording
{
    LeadGroup strip;
    std::optional<LeadGroup> machineMedianBeat;
    Sex sex = Sex::Unknown;
    std::optional<int> ageYears;
    MachineMeasures machine;
    std::vector<Fiducial> machineFiducials;
    // Signal the file holds after the strip's end that was not read (a long
    // Holter export): nothing is measured there.
    double unreadSeconds = 0;
};

} // namespace tolvenar::ecg
