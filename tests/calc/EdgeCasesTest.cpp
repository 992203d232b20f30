// SPDX-License-Identifier: GPL-3.0-or-later
// Values at the edges of the numeric model: where truncation, rounding, the
// Karjalainen bands, extended precision or the ratio rounding decide a digit,
// and how a run treats the sex-dependent group.

#include "calc/QTCalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace tolvenar::calc;

constexpr const char *kMale = "Masculin";
constexpr const char *kFemale = "F\u00e9minin";

TQTTexts Calculate(const TQTMeasures &m, TQTResults *resultsOut = nullptr)
{
    TQTResults results;
    TQTTexts texts;
    CalculateQT(m, results, texts, ',');
    if (resultsOut)
        *resultsOut = results;
    return texts;
}

class FrenchSeparator : public ::testing::Test
{
};

struct ShownValue
{
    const char *why;
    const char *sex;
    double hr;
    double qtMax;
    double qtMin;
    const char *component;
    const char *text;
};

void PrintTo(const ShownValue &c, std::ostream *os)
{
    *os << c.why;
}

class EdgeValue : public ::testing::TestWithParam<ShownValue>
{
};

TEST_P(EdgeValue, ShowsText)
{
    const ShownValue &c = GetParam();
    EXPECT_EQ(Calculate({c.sex, c.hr, c.qtMax, c.qtMin}).at(c.component), c.text) << c.why;
}

const ShownValue kEdgeValues[] = {
    // The shown RR is truncated; the formulas use 60000/55 with its fraction
    // (the shown 1090 would give Ljung 382 and Bazett 383).
    {"shown RR truncated", kMale, 55, 400, 400, "EDITINTERVALLE", "1090"},
    {"Ljung uses unrounded RR", kMale, 55, 400, 400, "EditLJUNG", "381"},
    {"Bazett uses unrounded RR", kMale, 55, 400, 400, "EDITBAZETT", "382"},
    {"QT min above QT max", kMale, 60, 380, 420, "EditDISPERSION", "-40"},
    // Arrowood rounds to nearest: 453.98 and 379.44.
    {"Arrowood rounds up", kMale, 75, 420, 380, "EditARROWOOD", "454"},
    {"Arrowood rounds down", kMale, 52, 400, 400, "EditARROWOOD", "379"},
    // Three overriding band tests on HR.
    {"Karjalainen first band", kMale, 59, 400, 400, "EDITKARJALAINEN", "396"},
    {"Karjalainen second band starts", kMale, 60, 400, 400, "EDITKARJALAINEN", "400"},
    {"Karjalainen second band ends", kMale, 100, 400, 400, "EDITKARJALAINEN", "475"},
    {"Karjalainen third band", kMale, 101, 400, 400, "EDITKARJALAINEN", "479"},
    // Extended arithmetic in the written grouping; exact arithmetic or doubles
    // give 1863, 550, 600, -717, -720 and -384.
    {"Kovacs extended", kMale, 499, 985, 400, "EditKOVACS", "1862"},
    {"Kovacs extended at 135", kMale, 135, 400, 400, "EditKOVACS", "549"},
    {"Bazett just below 600", kMale, 135, 400, 400, "EDITBAZETT", "599"},
    {"Adams extended", kMale, 10, 50, 400, "EditADAMS", "-718"},
    {"Sagie extended", kMale, 10, 50, 400, "EDITSAGIE", "-719"},
    {"Van de Water extended", kMale, 10, 50, 400, "EditVANDEWATER", "-385"},
    // Ratio rounding: exact ties round up; 410/400 is held just below 1.025 in
    // extended and only the 18-digit first stage brings it back to a tie.
    {"Fridericia ratio 0.625", kMale, 250, 400, 400, "EditMAXCOR", "0,63"},
    {"Rautaharju ratio 0.125", kMale, 17, 70, 400, "EditQTINDEX", "0,13"},
    {"Rautaharju ratio 1.025 below", kMale, 64, 410, 400, "EditQTINDEX", "1,03"},
};

INSTANTIATE_TEST_SUITE_P(NumericModel, EdgeValue, ::testing::ValuesIn(kEdgeValues));

TEST(RunValues, StoredRrKeepsItsFraction)
{
    TQTResults r;
    Calculate({kMale, 55, 400, 400}, &r);
    EXPECT_EQ(r.INTERVALLE, 60000.0 / 55);
}

TEST(RunValues, NegativeTruncationTowardZero)
{
    // -37.5, -43.5 and -11.5 before truncation.
    TQTResults r;
    const TQTTexts t = Calculate({kMale, 10, 50, 400}, &r);
    EXPECT_EQ(r.HODGES, -37);
    EXPECT_EQ(r.RICKARDS, -43);
    EXPECT_EQ(r.WOHLFART, -11);
    EXPECT_EQ(t[QTField::EDITHODGES], "-37");
}

TEST(RunValues, NegativeZeroShownWithoutSign)
{
    // Van de Water at 38 beats/min and QT max 50 is about -0.37.
    TQTResults r;
    const TQTTexts t = Calculate({kMale, 38, 50, 400}, &r);
    EXPECT_EQ(r.VANDEWATER, 0);
    EXPECT_TRUE(std::signbit(r.VANDEWATER));
    EXPECT_EQ(t[QTField::EditVANDEWATER], "0");
}

// At 60 beats/min RR/1000 is exactly 1: ln 1 = 0 and exp 0 = 1 must be exact,
// so every corrected value equals QT max.
TEST_F(FrenchSeparator, AtSixtyBeatsEveryCorrectedValueIsQtMax)
{
    const QTField corrected[] = {
        QTField::EDITBAZETT,      QTField::EDITFRIDERICIA, QTField::EDITHODGES,
        QTField::EDITKARJALAINEN, QTField::EDITRAUTAHARJU, QTField::EDITSAGIE,
        QTField::EditTABO,        QTField::EditVANDEWATER, QTField::EditADAMS,
        QTField::EditLECOCQ,      QTField::EditLJUNG,      QTField::EditSARMA,
        QTField::EditSCHLAMOWITZ, QTField::EditSIMONSON,   QTField::EditMALIK,
        QTField::EditBOUDOLAS,    QTField::EditMAYEDA,     QTField::EditKAWATAKI,
        QTField::EditYOSHINAGA,   QTField::EditARROWOOD,   QTField::EditRICKARDS,
        QTField::EditKLINGFIELD,  QTField::EditWOHLFART,   QTField::EditCOBOS,
        QTField::EditKOVACS,      QTField::EditLARSEN,     QTField::EditTODT,
    };
    static_assert(std::size(corrected) == 27);
    for (const char *sex : {kMale, kFemale}) {
        for (int qtMax = 50; qtMax <= 1000; qtMax += 5) {
            const TQTTexts t = Calculate({sex, 60, static_cast<double>(qtMax), 400});
            for (QTField f : corrected)
                ASSERT_EQ(t[f], std::to_string(qtMax)) << sex << " " << ComponentName(f);
            ASSERT_EQ(t[QTField::EditMAXCOR], "1,00") << sex << " " << qtMax;
        }
    }
}

// Which texts differ between two runs, as component names.
std::vector<std::string> Differences(const TQTTexts &a, const TQTTexts &b)
{
    std::vector<std::string> names;
    for (int i = 0; i < QTFieldCount; ++i) {
        const auto f = static_cast<QTField>(i);
        if (a[f] != b[f])
            names.emplace_back(ComponentName(f));
    }
    return names;
}

TEST(RunValues, SexChangesOnlyTheSexDependentGroup)
{
    const std::vector<std::string> group = {"EditADAMS", "EditADAMS2", "EditASHMAN2", "EditBAZETT2",
                                            "EditSHIPLEY2"};
    EXPECT_EQ(Differences(Calculate({kMale, 75, 420, 380}), Calculate({kFemale, 75, 420, 380})),
              group);
}

TEST(RunValues, QtMinChangesOnlyTheDispersion)
{
    EXPECT_EQ(Differences(Calculate({kMale, 75, 420, 380}), Calculate({kMale, 75, 420, 385})),
              std::vector<std::string>{"EditDISPERSION"});
}

// A SEX that is neither item text (no selection, or any other spelling)
// leaves the five sex-dependent values and texts as the previous run left them.
class SexCarryOver : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SexCarryOver, KeepsPreviousGroup)
{
    TQTResults results;
    TQTTexts texts;
    CalculateQT({kFemale, 75, 420, 380}, results, texts, ',');
    const TQTResults before = results;
    const TQTTexts textsBefore = texts;

    CalculateQT({GetParam(), 500, 1000, 50}, results, texts, ',');

    EXPECT_EQ(results.ADAMS, before.ADAMS);
    EXPECT_EQ(results.ADAMS2, before.ADAMS2);
    EXPECT_EQ(results.ASHMAN2, before.ASHMAN2);
    EXPECT_EQ(results.BAZETT2, before.BAZETT2);
    EXPECT_EQ(results.SHIPLEY2, before.SHIPLEY2);
    // Everything else is this run's: compare with a fresh female run at the
    // new inputs, which differs from the kept state in the group only.
    TQTResults fresh;
    const TQTTexts freshTexts = Calculate({kFemale, 500, 1000, 50}, &fresh);
    EXPECT_EQ(results.BAZETT, fresh.BAZETT);
    EXPECT_EQ(results.INTERVALLE, fresh.INTERVALLE);
    const std::vector<std::string> group = {"EditADAMS", "EditADAMS2", "EditASHMAN2", "EditBAZETT2",
                                            "EditSHIPLEY2"};
    EXPECT_EQ(Differences(texts, freshTexts), group);
    for (const std::string &name : group)
        EXPECT_EQ(texts.at(name), textsBefore.at(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(OtherTexts, SexCarryOver,
                         ::testing::Values("", "masculin", "MASCULIN", "Feminin", "f\u00e9minin",
                                           "Masculin ", "M"));

TEST(RunValues, FirstRunWithoutSexLeavesGroupEmpty)
{
    TQTResults r;
    const TQTTexts t = Calculate({"", 75, 420, 380}, &r);
    EXPECT_EQ(t[QTField::EditADAMS], "");
    EXPECT_EQ(t[QTField::EditSHIPLEY2], "");
    EXPECT_EQ(r.ADAMS2, 0);
    EXPECT_EQ(t[QTField::EDITBAZETT], "469");
}

TEST(InputDomain, EdgesAndBeyond)
{
    struct Case
    {
        double hr, qtMax, qtMin;
        bool in;
    };
    const Case cases[] = {
        {10, 50, 50, true},      {500, 1000, 1000, true},
        {9, 400, 400, false},    {501, 400, 400, false},
        {60, 49, 400, false},    {60, 400, 1001, false},
        {60.5, 400, 400, false}, {60, 400, -0.0, false},
        {60, 1e300, 400, false}, {60, 400, std::nan(""), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeasuresInDomain({kMale, c.hr, c.qtMax, c.qtMin}), c.in)
            << c.hr << " " << c.qtMax << " " << c.qtMin;
}

#ifndef NDEBUG
TEST(InputDomainDeathTest, DebugBuildsStopOutsideIt)
{
    TQTResults results;
    TQTTexts texts;
    EXPECT_DEATH(CalculateQT({kMale, 0, 400, 400}, results, texts, ','), "MeasuresInDomain");
}
#endif

} // namespace
