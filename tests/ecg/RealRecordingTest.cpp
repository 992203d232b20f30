// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's real resting 12-lead ECG (a commercial electrocardiograph's, 10 s
// at 1000 Hz) against the machine's own measurements and fiducial points in
// the file: RR 982 ms, QT 368 ms, QRS onset and T offset on each beat.

#include "ecg/Delineation.h"
#include "ecg/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

namespace tolvenar::ecg {
namespace {

// From the reading of the file, independent of our reader.
constexpr double kMachineRrMs = 982;
constexpr double kMachineQtMs = 368;

// All three times run on the strip's own clock, in ms, so they can be subtracted directly from a
// Beat's rPeakMs, qrsOnsetMs and tEndMs.
struct MachineBeat
{
    double fiducialMs, onsetMs, tOffsetMs;
};

// Holds one recording for the whole suite. The tests only read it or change a copy, so their order
// does not matter.
class RealRecording : public ::testing::Test
{
protected:
    // googletest calls this once, before the suite's first test, so the file is read a single
    // time.
    static void SetUpTestSuite()
    {
        const char *path = std::getenv("TOLVENAR_ECG_DICOM");
        ASSERT_NE(path, nullptr) << "TOLVENAR_ECG_DICOM names the real recording";
        ReadResult read = ReadRecording(path);
        ASSERT_TRUE(read) << "cannot read " << path;
        s_recording = std::move(read.recording);
    }
    // Static because SetUpTestSuite is static, and empty until that has run; the tests dereference
    // it without asking again.
    static std::optional<Recording> s_recording;

    // The machine's beats of the strip, in order.
    static std::vector<MachineBeat> MachineBeats()
    {
        // Marks are sorted by kind into three lists and then joined by position: the i-th
        // fiducial, onset and T offset make beat i. This needs each kind listed in beat order with
        // no gap.
        std::vector<MachineBeat> beats;
        std::vector<double> fid, on, off;
        for (const Fiducial &f : s_recording->machineFiducials) {
            // Marks on the median beat belong to no single beat of the strip; as extra entries
            // they would upset the pairing by position.
            if (f.onMedianBeat)
                continue;
            if (f.kind == FiducialKind::QrsFiducial)
                fid.push_back(f.timeMs);
            if (f.kind == FiducialKind::QrsOnset)
                on.push_back(f.timeMs);
            if (f.kind == FiducialKind::TOffset)
                off.push_back(f.timeMs);
        }
        // Stops at the shortest list, so a last beat lacking one of its marks is dropped.
        for (std::size_t i = 0; i < fid.size() && i < on.size() && i < off.size(); ++i)
            beats.push_back({fid[i], on[i], off[i]});
        return beats;
    }

    // Our beat nearest the machine's fiducial (within 100 ms).
    static const Beat *Nearest(const Delineation &d, double ms)
    {
        // Stays null when no beat lies within 100 ms; callers must check. On a tie the earlier
        // entry of d.beats is kept.
        const Beat *best = nullptr;
        for (const Beat &b : d.beats)
            if (std::abs(b.rPeakMs - ms) < 100 &&
                (!best || std::abs(b.rPeakMs - ms) < std::abs(best->rPeakMs - ms)))
                best = &b;
        return best;
    }
};

std::optional<Recording> RealRecording::s_recording;

struct Marks
{
    double onset, tEnd; // on the median beat, from its R fiducial
};

// Takes the earliest onset and the latest T end over the measured leads, which may come from
// different leads.
Marks GlobalMarks(const Delineation &d)
{
    double onset = 1e9, end = -1e9;
    for (const LeadDelineation &l : d.leads) {
        // Leads without a QT are skipped, which also guards the two dereferences below.
        if (!l.qtMs())
            continue;
        // Adding medianBeatStartMs moves a mark from the median beat's window to its R fiducial: a
        // start of -300 and an onset at 260 give -40, 40 ms before R.
        onset = std::min(onset, *l.qrsOnset.timeMs + d.medianBeatStartMs);
        end = std::max(end, *l.tEnd.timeMs + d.medianBeatStartMs);
    }
    return {onset, end};
}

TEST_F(RealRecording, AgreesWithTheMachine)
{
    const Delineation d = Delineate(*s_recording);
    ASSERT_EQ(d.problem, DelineationProblem::None);
    const QtSummary sum = Summarise(d);
    ASSERT_TRUE(d.meanRrMs);
    EXPECT_NEAR(*d.meanRrMs, kMachineRrMs, 2);
    ASSERT_TRUE(sum.globalQtMs && sum.qtMaxMs && sum.qtMinMs);
    EXPECT_NEAR(*sum.globalQtMs, kMachineQtMs, 10);
    // The global QT spans the earliest onset to the latest end, so no single lead's QT can exceed
    // it.
    EXPECT_LE(*sum.qtMaxMs, *sum.globalQtMs);
    EXPECT_LE(*sum.qtMinMs, *sum.qtMaxMs);

    const auto machine = MachineBeats();
    // The thresholds of 9 good beats below count on exactly ten.
    ASSERT_EQ(machine.size(), 10u);
    const Marks median = GlobalMarks(d);
    int onsetGood = 0, endGood = 0;
    double onsetMedianErr = 0, endMedianErr = 0;
    std::cout << "beat  R-fid  onset err  T end err  (median beat's marks: onset, T end err)\n";
    for (const MachineBeat &m : machine) {
        const Beat *b = Nearest(d, m.fiducialMs);
        ASSERT_NE(b, nullptr) << "no beat near " << m.fiducialMs;
        // The median beat's marks laid on this beat at our R fiducial.
        const double mo = b->rPeakMs + median.onset - m.onsetMs;
        // Positive means our mark is later: R at 1000, a T end 330 after it and the machine's at
        // 1325 give +5.
        const double me = b->rPeakMs + median.tEnd - m.tOffsetMs;
        // Each beat adds its share of a signed mean, so early and late errors cancel: this shows a
        // steady bias, while the counts below show scatter.
        onsetMedianErr += mo / static_cast<double>(machine.size());
        endMedianErr += me / static_cast<double>(machine.size());
        // A beat without its own mark gets a huge error and so counts as a miss instead of ending
        // the test.
        const double eo = b->qrsOnsetMs ? *b->qrsOnsetMs - m.onsetMs : 1e9;
        const double ee = b->tEndMs ? *b->tEndMs - m.tOffsetMs : 1e9;
        onsetGood += std::abs(eo) <= 8;
        endGood += std::abs(ee) <= 12;
        std::cout << m.fiducialMs << "  " << b->rPeakMs - m.fiducialMs << "  " << eo << "  " << ee
                  << "  (" << mo << ", " << me << ")\n";
    }
    std::cout << "median beat: onset " << onsetMedianErr << " ms, T end " << endMedianErr
              << " ms; global QT " << *sum.globalQtMs << " ms; RR " << *d.meanRrMs << " ms\n";
    for (const LeadDelineation &l : d.leads)
        std::cout << l.lead << " exclusion " << static_cast<int>(l.exclusion) << " T amp "
                  << l.tAmplitudeUv.value_or(0) << " T end "
                  << (l.tEnd.timeMs ? *l.tEnd.timeMs + d.medianBeatStartMs : -1) << " QT "
                  << l.qtMs().value_or(-1) << "\n";
    EXPECT_NEAR(onsetMedianErr, 0, 8);
    EXPECT_NEAR(endMedianErr, 0, 12);
    // One beat in ten may miss the tolerance.
    EXPECT_GE(onsetGood, 9);
    EXPECT_GE(endGood, 9);
}

TEST_F(RealRecording, GlobalQtHoldsUnderAddedNoise)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        // A copy, so the noise neither builds up from seed to seed nor reaches the other tests.
        Recording noisy = *s_recording;
        std::mt19937 gen(seed);
        std::normal_distribution<float> noise(0.0f, 50.0f);
        for (Lead &l : noisy.strip.leads)
            for (float &v : l.samples)
                v += noise(gen);
        const QtSummary sum = Summarise(Delineate(noisy));
        ASSERT_TRUE(sum.globalQtMs) << "seed " << seed;
        std::cout << "seed " << seed << ": global QT " << *sum.globalQtMs << " ms\n";
        EXPECT_NEAR(*sum.globalQtMs, kMachineQtMs, 15) << "seed " << seed;
        EXPECT_LE(*sum.qtMaxMs, *sum.globalQtMs);
    }
}

// Mains and a respiratory sway with a slower drift, each lead its own phase.
TEST_F(RealRecording, MainsAndWanderDoNotMoveTheGlobalQt)
{
    // The undisturbed result is the reference, so the shift caused by the disturbance is judged
    // apart from any difference from the machine.
    const QtSummary clean = Summarise(Delineate(*s_recording));
    ASSERT_TRUE(clean.globalQtMs);
    struct Disturbance
    {
        const char *name;
        double mainsUv, wanderUv;
    };
    for (const Disturbance &k :
         {Disturbance{"mains 50 Hz, 300 uV", 300, 0}, Disturbance{"wander 400 uV", 0, 400},
          Disturbance{"both", 300, 400}}) {
        Recording r = *s_recording;
        double phase = 0;
        for (Lead &l : r.strip.leads) {
            // One radian further for each lead, so the disturbance is not the same in all of them.
            phase += 1;
            for (std::size_t i = 0; i < l.samples.size(); ++i) {
                const double t = static_cast<double>(i) / r.strip.samplingRateHz;
                constexpr double tau = 2 * 3.14159265358979323846;
                // The sway repeats every 4 s and the drift about every 14 s, longer than the
                // strip. At 400 µV the two together stay within 600 µV.
                l.samples[i] +=
                    static_cast<float>(k.mainsUv * std::sin(tau * 50 * t + phase) +
                                       k.wanderUv * (std::sin(tau * 0.25 * t + phase) +
                                                     0.5 * std::sin(tau * 0.07 * t + 2 * phase)));
            }
        }
        const Delineation d = Delineate(r);
        const QtSummary sum = Summarise(d);
        ASSERT_TRUE(sum.globalQtMs && d.meanRrMs) << k.name;
        std::cout << k.name << ": global QT " << *sum.globalQtMs << " ms\n";
        // Both limits apply: with a clean QT of 375, the disturbed one may lie from 369 to 378,
        // the upper end set by the machine's 368 + 10.
        EXPECT_NEAR(*sum.globalQtMs, *clean.globalQtMs, 6) << k.name;
        EXPECT_NEAR(*sum.globalQtMs, kMachineQtMs, 10) << k.name;
        EXPECT_NEAR(*d.meanRrMs, kMachineRrMs, 2) << k.name;
    }
}

} // namespace
} // namespace tolvenar::ecg
