// SPDX-License-Identifier: GPL-3.0-or-later
// The DICOM reader on a real resting 12-lead ECG (Debian's python3-pydicom
// ships it). The expected numbers were read from the same file with pydicom
// (waveform_array and the annotation sequence), not with this reader.

#include "ecg/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

using namespace tolvenar::ecg;

// A set TOLVENAR_ECG_DICOM replaces the default path, which is where Debian's package puts the
// file. Only a null pointer counts as unset, so a variable set to the empty string gives an empty
// path, and the existence check in SetUpTestSuite() then fails.
std::filesystem::path RealFile()
{
    const char *path = std::getenv("TOLVENAR_ECG_DICOM");
    return path ? path : "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm";
}

// The file is read once for the whole suite and the tests share the result through s_result, so
// they must only read it: a change made by one test would show in the next.
class RealDicom : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Checked before the read, so that a missing package is reported with the script that
        // installs it and not as a reader error.
        ASSERT_TRUE(std::filesystem::exists(RealFile()))
            << RealFile() << " is missing: scripts/setup.sh test installs python3-pydicom";
        s_result = new ReadResult(ReadRecording(RealFile()));
    }
    static void TearDownTestSuite() { delete s_result; }
    static ReadResult *s_result;
};
ReadResult *RealDicom::s_result = nullptr;

TEST_F(RealDicom, PatientStripAndMedianBeat)
{
    // The streamed message is evaluated only when the assertion fails, so error is not
    // dereferenced after a good read.
    ASSERT_TRUE(*s_result) << static_cast<int>(s_result->error->code);
    const Recording &r = s_result->recording;
    EXPECT_EQ(s_result->format, FileFormat::Dicom);
    EXPECT_EQ(r.sex, Sex::Female);
    EXPECT_EQ(r.ageYears, 42);
    EXPECT_DOUBLE_EQ(r.strip.samplingRateHz, 1000);
    const std::vector<std::string> names = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                            "V1", "V2", "V3",  "V4",  "V5",  "V6"};
    // The sizes are asserted, not just expected, because the loop below indexes twelve leads in
    // both groups.
    ASSERT_EQ(r.strip.leads.size(), 12u);
    ASSERT_TRUE(r.machineMedianBeat);
    EXPECT_DOUBLE_EQ(r.machineMedianBeat->samplingRateHz, 1000);
    ASSERT_EQ(r.machineMedianBeat->leads.size(), 12u);
    // Samples 0, 500 and 9999 of each lead, its sum over the strip, and the
    // median beat's sample 600, in µV (1.25 µV a step).
    struct Expected
    {
        double first, at500, last, sum, median600;
    };
    // Rows are in the order of names. The limb leads agree with each other: III is II minus I,
    // 112.5 − 100 = 12.5 at sample 0 and 908587.5 − 926613.75 = −18026.25 in the sums.
    const Expected expected[12] = {
        {100.0, 8.75, 25.0, 926613.75, 25.0},      {112.5, 118.75, 137.5, 908587.5, 62.5},
        {12.5, 110.0, 112.5, -18026.25, 37.5},     {-106.25, -63.75, -81.25, -914497.5, -43.75},
        {43.75, -51.25, -43.75, 469263.75, -6.25}, {62.5, 113.75, 125.0, 442162.5, 50.0},
        {50.0, 156.25, 25.0, 357775.0, -25.0},     {18.75, 112.5, -12.5, 396443.75, 50.0},
        {-12.5, 162.5, -112.5, 367325.0, 150.0},   {-25.0, 6.25, -137.5, 381043.75, 100.0},
        {-68.75, -112.5, -150.0, 386181.25, 62.5}, {-50.0, -93.75, -112.5, 384187.5, 50.0}};
    for (std::size_t i = 0; i < 12; ++i) {
        const Lead &lead = r.strip.leads[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(lead.name, names[i]);
        ASSERT_EQ(lead.samples.size(), 10000u);
        EXPECT_FLOAT_EQ(lead.samples[0], expected[i].first);
        EXPECT_FLOAT_EQ(lead.samples[500], expected[i].at500);
        EXPECT_FLOAT_EQ(lead.samples[9999], expected[i].last);
        // The sum covers the samples between the three checked above: one sample a single step out
        // moves it by 1.25, far over the tolerance. The 0.0 start value makes the addition run in
        // double.
        EXPECT_NEAR(std::accumulate(lead.samples.begin(), lead.samples.end(), 0.0), expected[i].sum,
                    1e-3);
        EXPECT_TRUE(lead.clippedSamples.empty());
        EXPECT_EQ(r.machineMedianBeat->leads[i].name, names[i]);
        ASSERT_EQ(r.machineMedianBeat->leads[i].samples.size(), 1200u);
        EXPECT_FLOAT_EQ(r.machineMedianBeat->leads[i].samples[600], expected[i].median600);
    }
}

TEST_F(RealDicom, MachineMeasures)
{
    ASSERT_TRUE(*s_result);
    const MachineMeasures &m = s_result->recording.machine;
    EXPECT_EQ(m.rrMs, 982);
    EXPECT_EQ(m.prMs, 161);
    EXPECT_EQ(m.qrsMs, 75);
    EXPECT_EQ(m.qtMs, 368);
    EXPECT_EQ(m.qtcMs, 370);
    // The file has no heart rate of its own; none is made up from the RR.
    EXPECT_FALSE(m.heartRate);
}

// Keeps the order of machineFiducials and does not sort, so the comparisons below check the order
// of the points as well as their times.
std::vector<double> Times(const Recording &r, FiducialKind kind, bool median)
{
    std::vector<double> times;
    for (const Fiducial &f : r.machineFiducials)
        if (f.kind == kind && f.onMedianBeat == median)
            times.push_back(f.timeMs);
    return times;
}

TEST_F(RealDicom, FiducialPoints)
{
    ASSERT_TRUE(*s_result);
    const Recording &r = s_result->recording;
    // Sample positions count from 1: position 460 is 459 ms after the first sample.
    EXPECT_EQ(Times(r, FiducialKind::QrsOnset, true), std::vector<double>{459});
    // The median beat's points agree with the machine's measures: 827 − 459 = 368 ms is the QT,
    // 459 − 298 = 161 ms the PR and 534 − 459 = 75 ms the QRS.
    EXPECT_EQ(Times(r, FiducialKind::TOffset, true), std::vector<double>{827});
    EXPECT_EQ(Times(r, FiducialKind::POnset, true), std::vector<double>{298});
    EXPECT_EQ(Times(r, FiducialKind::QrsOffset, true), std::vector<double>{534});
    const std::vector<double> fiducials = {526,  1525, 2506, 3488, 4484,
                                           5467, 6441, 7443, 8416, 9369};
    EXPECT_EQ(Times(r, FiducialKind::QrsFiducial, false), fiducials);
    std::vector<double> onsets, ends;
    // In this file each strip beat has its onset 41 ms before its fiducial point and its T end 327
    // ms after it. The first beat, at 526, gives 485 and 853, which are 368 ms apart like the QT.
    for (double f : fiducials) {
        onsets.push_back(f - 41);
        ends.push_back(f + 327);
    }
    EXPECT_EQ(Times(r, FiducialKind::QrsOnset, false), onsets);
    EXPECT_EQ(Times(r, FiducialKind::TOffset, false), ends);
    for (const Fiducial &f : r.machineFiducials)
        EXPECT_TRUE(f.lead.empty()) << "every point of this file is for all leads";
}

} // namespace
