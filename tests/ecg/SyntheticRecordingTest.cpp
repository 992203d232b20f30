// SPDX-License-Identifier: GPL-3.0-or-later
// Made recordings of known rate and QT under the disturbances a real file
// brings (noise, baseline wander, mains, an inverted lead, a premature beat,
// a missing, flat, clipped or flat-T lead): the measures must stay where the
// recording put them, and the lead that cannot be measured says why.

#include "SyntheticEcg.h"
#include "ecg/Delineation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

namespace tolvenar::ecg {
namespace {

struct Case
{
    const char *name;
    test::SyntheticRecipe recipe;
    double qtTolerance; // ms, on the global QT
    std::map<std::string, LeadExclusion> excluded;
    double leadTolerance = 0; // ms, on every measured lead's QT; qtTolerance when 0
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

test::SyntheticRecipe Recipe(double rr, double qt)
{
    test::SyntheticRecipe s;
    s.rrMs = rr;
    s.qtMs = qt;
    return s;
}

template <typename F> test::SyntheticRecipe With(test::SyntheticRecipe s, F change)
{
    change(s);
    return s;
}

const Case kCases[] = {
    {"clean_60_per_min", Recipe(1000, 400), 6, {}},
    {"fast_100_per_min", Recipe(600, 330), 6, {}},
    {"slow_45_per_min", Recipe(1333, 460), 6, {}},
    {"rate_500_hz", With(Recipe(857, 380), [](auto &s) { s.rateHz = 500; }), 6, {}},
    {"noise_20_uv", With(Recipe(1000, 400), [](auto &s) { s.noiseUv = 20; }), 8, {}},
    // Under heavy noise the steepest of the noisy slopes is steeper than the
    // wave's, so a small T (aVL's 120 µV, III's and V1's 160 µV) ends up to
    // 15-17 ms early; the global QT, made by the latest leads, holds.
    {"noise_50_uv", With(Recipe(1000, 400), [](auto &s) { s.noiseUv = 50; }), 10, {}, 20},
    {"baseline_wander_400_uv", With(Recipe(900, 390), [](auto &s) { s.wanderUv = 400; }), 6, {}},
    {"mains_50_hz_300_uv", With(Recipe(1000, 400), [](auto &s) { s.mainsUv = 300; }), 6, {}},
    {"mains_60_hz_300_uv",
     With(Recipe(800, 370),
          [](auto &s) {
              s.mainsUv = 300;
              s.mainsHz = 60;
          }),
     6,
     {}},
    // Lead I inverted, as when the arm electrodes are swapped.
    {"inverted_lead", With(Recipe(1000, 400), [](auto &s) { s.inverted = {"I"}; }), 6, {}},
    {"premature_beat", With(Recipe(1000, 400), [](auto &s) { s.prematureBeat = 4; }), 6, {}},
    {"missing_and_flat_leads",
     With(Recipe(1000, 400),
          [](auto &s) {
              s.missing = {"V3"};
              s.flat = {"aVL"};
          }),
     6,
     {{"V3", LeadExclusion::Missing}, {"aVL", LeadExclusion::Missing}}},
    {"small_t_lead",
     With(Recipe(1000, 400), [](auto &s) { s.smallT = "aVF"; }),
     6,
     {{"aVF", LeadExclusion::FlatT}}},
    {"clipped_lead",
     With(Recipe(1000, 400), [](auto &s) { s.clipped = "II"; }),
     6,
     {{"II", LeadExclusion::Clipped}}},
    {"everything_at_once",
     With(Recipe(950, 395),
          [](auto &s) {
              s.noiseUv = 30;
              s.wanderUv = 300;
              s.mainsUv = 200;
              s.prematureBeat = 5;
              s.seed = 7;
          }),
     10,
     {}},
};

class SyntheticRecording : public ::testing::TestWithParam<Case>
{
};

TEST_P(SyntheticRecording, MeasuresWhatWasMade)
{
    const Case &c = GetParam();
    test::SyntheticTruth truth;
    const Recording rec = test::MakeRecording(c.recipe, &truth);
    const Delineation d = Delineate(rec);
    ASSERT_EQ(d.problem, DelineationProblem::None);
    ASSERT_TRUE(d.meanRrMs);
    EXPECT_NEAR(*d.meanRrMs, c.recipe.rrMs, 2);
    const QtSummary sum = Summarise(d);
    ASSERT_TRUE(sum.globalQtMs && sum.qtMaxMs && sum.heartRate);
    EXPECT_NEAR(*sum.globalQtMs, c.recipe.qtMs, c.qtTolerance);
    EXPECT_LE(*sum.qtMaxMs, *sum.globalQtMs);
    EXPECT_NEAR(*sum.heartRate, 60000 / c.recipe.rrMs, 0.2);

    ASSERT_EQ(d.leads.size(), 12u);
    for (const LeadDelineation &l : d.leads) {
        const auto want = c.excluded.find(l.lead);
        const LeadExclusion expected =
            want == c.excluded.end() ? LeadExclusion::None : want->second;
        EXPECT_EQ(l.exclusion, expected) << l.lead;
        if (expected != LeadExclusion::None)
            continue;
        ASSERT_TRUE(l.qtMs()) << l.lead;
        EXPECT_NEAR(*l.qtMs(), c.recipe.qtMs, c.leadTolerance > 0 ? c.leadTolerance : c.qtTolerance)
            << l.lead;
        EXPECT_EQ(l.qrsOnset.method, PointMethod::SpatialVelocityOnset);
        EXPECT_EQ(l.tEnd.method, PointMethod::TangentSteepestDescent);
    }

    // Every made sinus beat found, its own marks near the made ones.
    int onsetGood = 0, endGood = 0;
    for (std::size_t k = 0; k < truth.qrsOnsetMs.size(); ++k) {
        const Beat *near = nullptr;
        for (const Beat &b : d.beats)
            if (b.qrsOnsetMs && std::abs(*b.qrsOnsetMs - truth.qrsOnsetMs[k]) < 50)
                near = &b;
        if (!near)
            continue;
        onsetGood += std::abs(*near->qrsOnsetMs - truth.qrsOnsetMs[k]) <= 8;
        endGood += near->tEndMs && std::abs(*near->tEndMs - truth.tEndMs[k]) <= 12;
    }
    const double beats = static_cast<double>(truth.qrsOnsetMs.size());
    EXPECT_GE(onsetGood, 0.9 * beats);
    EXPECT_GE(endGood, 0.9 * beats);

    // The premature beat is found and kept out of the median beat; its wide
    // QRS and discordant T get no T end of the sinus beats' shape.
    int premature = 0;
    for (const Beat &b : d.beats)
        if (b.exclusion == BeatExclusion::Premature) {
            ++premature;
            EXPECT_FALSE(b.usedInMedian);
            EXPECT_FALSE(b.tEndMs);
        }
    EXPECT_EQ(premature, c.recipe.prematureBeat >= 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SyntheticRecording, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenar::ecg
