// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's numbers from a delineation's marks, as the window asks for
// them again after every moved mark or lead set aside; and the recordings
// that give no beats at all.

#include "SyntheticEcg.h"
#include "ecg/Delineation.h"

#include <gtest/gtest.h>

namespace tolvenar::ecg {
namespace {

LeadDelineation MadeLead(const char *name, double onset, std::optional<double> end)
{
    LeadDelineation l;
    l.lead = name;
    l.qrsOnset = {onset, PointMethod::SpatialVelocityOnset};
    if (end)
        l.tEnd = {*end, PointMethod::TangentSteepestDescent};
    return l;
}

// Onsets and ends all different, so that a lead or a mark taken for another
// shows in the result.
Delineation Made()
{
    Delineation d;
    d.meanRrMs = 800;
    d.leads = {MadeLead("I", 300, 690), MadeLead("II", 296, 702), MadeLead("V2", 304, 719),
               MadeLead("V5", 302, 681), MadeLead("aVL", 290, std::nullopt)};
    d.leads[4].exclusion = LeadExclusion::FlatT;
    return d;
}

TEST(Summarise, RateGlobalQtAndTheLongestAndShortestLeads)
{
    const QtSummary s = Summarise(Made());
    EXPECT_DOUBLE_EQ(*s.heartRate, 75);
    // Earliest onset of the measured leads (II, 296; aVL's 290 has no T end)
    // to the latest end (V2, 719).
    EXPECT_DOUBLE_EQ(*s.globalQtMs, 423);
    EXPECT_DOUBLE_EQ(*s.qtMaxMs, 415);
    EXPECT_EQ(s.qtMaxLead, "V2");
    EXPECT_DOUBLE_EQ(*s.qtMinMs, 379);
    EXPECT_EQ(s.qtMinLead, "V5");
}

TEST(Summarise, FollowsAMovedMarkAndALeadSetAside)
{
    Delineation d = Made();
    d.leads[3].tEnd = {712, PointMethod::Manual}; // V5 dragged later: 410
    QtSummary s = Summarise(d);
    EXPECT_DOUBLE_EQ(*s.qtMinMs, 390);
    EXPECT_EQ(s.qtMinLead, "I");
    d.leads[2].exclusion = LeadExclusion::ByUser; // V2 set aside
    s = Summarise(d);
    EXPECT_DOUBLE_EQ(*s.qtMaxMs, 410);
    EXPECT_EQ(s.qtMaxLead, "V5");
    EXPECT_DOUBLE_EQ(*s.globalQtMs, 712 - 296);
    d.leads[1].qrsOnset = {292, PointMethod::Manual}; // II's onset earlier
    EXPECT_DOUBLE_EQ(*Summarise(d).globalQtMs, 712 - 292);
}

TEST(Summarise, NothingMeasuredGivesNothing)
{
    Delineation d = Made();
    d.meanRrMs.reset();
    for (LeadDelineation &l : d.leads)
        l.exclusion = LeadExclusion::Noisy;
    const QtSummary s = Summarise(d);
    EXPECT_FALSE(s.heartRate);
    EXPECT_FALSE(s.globalQtMs);
    EXPECT_FALSE(s.qtMaxMs);
    EXPECT_FALSE(s.qtMinMs);
}

TEST(Delineate, RecordingsWithoutBeatsSayWhy)
{
    const Recording good = test::MakeRecording({});
    Recording noRate = good;
    noRate.strip.samplingRateHz = 0;
    Recording noSamples = good;
    for (Lead &l : noSamples.strip.leads)
        l.samples.clear();
    Recording flat = good;
    for (Lead &l : flat.strip.leads)
        std::fill(l.samples.begin(), l.samples.end(), 120.0f);
    Recording oneSecond = good;
    for (Lead &l : oneSecond.strip.leads)
        l.samples.resize(1000);
    Recording noLeads = good;
    noLeads.strip.leads.clear();

    EXPECT_EQ(Delineate(good).problem, DelineationProblem::None);
    EXPECT_EQ(Delineate(noRate).problem, DelineationProblem::NoSamplingRate);
    EXPECT_EQ(Delineate(noSamples).problem, DelineationProblem::NoLeads);
    EXPECT_EQ(Delineate(flat).problem, DelineationProblem::NoLeads);
    EXPECT_EQ(Delineate(oneSecond).problem, DelineationProblem::TooShort);
    EXPECT_EQ(Delineate(noLeads).problem, DelineationProblem::NoLeads);
    // Every lead is still listed, by name, so that the window can say which.
    const Delineation d = Delineate(noSamples);
    ASSERT_EQ(d.leads.size(), 12u);
    EXPECT_EQ(d.leads[6].lead, "V1");
    EXPECT_EQ(d.leads[6].exclusion, LeadExclusion::Missing);
    EXPECT_FALSE(Summarise(d).globalQtMs);
}

} // namespace
} // namespace tolvenar::ecg
