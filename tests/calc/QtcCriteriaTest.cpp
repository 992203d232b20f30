// SPDX-License-Identifier: GPL-3.0-or-later
// Every boundary of every published set of QTc cut-offs: the threshold, one
// below and one above, for a man, a woman and no sex chosen. The expected
// classes are read from the published rows (the comparison sign decides the
// threshold value itself), not from the classification code.

#include "calc/QtcCriteria.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace tolvenar::calc;

struct Boundary
{
    const char *set;
    int qtcMs;
    const char *male;
    const char *female;
    const char *unspecified;
};

void PrintTo(const Boundary &b, std::ostream *os)
{
    *os << b.set << " at " << b.qtcMs << " ms";
}

class QtcBoundary : public ::testing::TestWithParam<Boundary>
{
};

TEST_P(QtcBoundary, ClassForEachSex)
{
    const Boundary &b = GetParam();
    const QtcCriteriaSet *set = FindQtcCriteriaSet(b.set);
    ASSERT_NE(set, nullptr) << b.set;
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Male), *set), b.male);
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Female), *set), b.female);
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Unspecified), *set), b.unspecified);
}

constexpr const char *N = "normal";
// Scores show points, the drug-trial guideline its categories: no grade names.
constexpr const char *N0 = "0 point";
constexpr const char *P1 = "1 point";
constexpr const char *P2 = "2 points";
constexpr const char *P3 = "3 points";
constexpr const char *C0 = "aucune cat\u00e9gorie";
constexpr const char *C450 = "cat\u00e9gorie > 450 ms";
constexpr const char *C480 = "cat\u00e9gorie > 480 ms";
constexpr const char *C500 = "cat\u00e9gorie > 500 ms";
constexpr const char *Cond =
    "court si mutation, ant\u00e9c\u00e9dent familial ou arr\u00eat cardiaque ressuscit\u00e9";
constexpr const char *Out = "hors plage physiologique : non class\u00e9";
constexpr const char *L = "allong\u00e9";
constexpr const char *Lim = "limite";
constexpr const char *Sh = "court";
constexpr const char *Sex = "sexe \u00e0 pr\u00e9ciser";

// clang-format off
const Boundary kBoundaries[] = {
    // Schwartz 1985: long > 440, both sexes.
    {"schwartz1985", 439, N, N, N},
    {"schwartz1985", 440, N, N, N},
    {"schwartz1985", 441, L, L, L},
    // Schwartz 1993: men >= 450 one point; all >= 460 two; all >= 480 three.
    // A woman between 450 and 459 scores no point, so without a sex 450-459 is open.
    {"schwartz1993", 449, N0, N0, N0},
    {"schwartz1993", 450, P1, N0, Sex},
    {"schwartz1993", 451, P1, N0, Sex},
    {"schwartz1993", 455, P1, N0, Sex},
    {"schwartz1993", 459, P1, N0, Sex},
    {"schwartz1993", 460, P2, P2, P2},
    {"schwartz1993", 461, P2, P2, P2},
    {"schwartz1993", 479, P2, P2, P2},
    {"schwartz1993", 480, P3, P3, P3},
    {"schwartz1993", 481, P3, P3, P3},
    // ICH E14: categories > 450, > 480, > 500, both sexes.
    {"ich-e14", 449, C0, C0, C0},
    {"ich-e14", 450, C0, C0, C0},
    {"ich-e14", 451, C450, C450, C450},
    {"ich-e14", 479, C450, C450, C450},
    {"ich-e14", 480, C450, C450, C450},
    {"ich-e14", 481, C480, C480, C480},
    {"ich-e14", 499, C480, C480, C480},
    {"ich-e14", 500, C480, C480, C480},
    {"ich-e14", 501, C500, C500, C500},
    // ESC 2005: long men > 440, women > 460; no short row (none confirmed).
    {"esc2005", 299, N, N, N},
    {"esc2005", 200, N, N, N},
    {"esc2005", 439, N, N, N},
    {"esc2005", 440, N, N, N},
    {"esc2005", 441, L, N, Sex},
    {"esc2005", 459, L, N, Sex},
    {"esc2005", 460, L, N, Sex},
    {"esc2005", 461, L, L, L},
    // Goldenberg 2006, adults: men borderline 430-450, prolonged > 450;
    // women borderline 450-470, prolonged > 470.
    {"goldenberg2006", 429, N, N, N},
    {"goldenberg2006", 430, Lim, N, Sex},
    {"goldenberg2006", 431, Lim, N, Sex},
    {"goldenberg2006", 449, Lim, N, Sex},
    {"goldenberg2006", 450, Lim, Lim, Lim},
    {"goldenberg2006", 451, L, Lim, Sex},
    {"goldenberg2006", 469, L, Lim, Sex},
    {"goldenberg2006", 470, L, Lim, Sex},
    {"goldenberg2006", 471, L, L, L},
    // AHA/ACCF/HRS 2009: long men >= 450, women >= 460; short <= 390.
    {"aha2009", 389, Sh, Sh, Sh},
    {"aha2009", 390, Sh, Sh, Sh},
    {"aha2009", 391, N, N, N},
    {"aha2009", 449, N, N, N},
    {"aha2009", 450, L, N, Sex},
    {"aha2009", 451, L, N, Sex},
    {"aha2009", 459, L, N, Sex},
    {"aha2009", 460, L, L, L},
    {"aha2009", 461, L, L, L},
    // Gollob 2011: < 370 one point, < 350 two, < 330 three.
    {"gollob2011", 371, N0, N0, N0},
    {"gollob2011", 370, N0, N0, N0},
    {"gollob2011", 369, P1, P1, P1},
    {"gollob2011", 351, P1, P1, P1},
    {"gollob2011", 350, P1, P1, P1},
    {"gollob2011", 349, P2, P2, P2},
    {"gollob2011", 331, P2, P2, P2},
    {"gollob2011", 330, P2, P2, P2},
    {"gollob2011", 329, P3, P3, P3},
    // ESC 2015: <= 340 short; <= 360 short only with a mutation, a family
    // history or a survived VT/VF, which the program cannot know.
    {"esc2015", 361, N, N, N},
    {"esc2015", 360, Cond, Cond, Cond},
    {"esc2015", 359, Cond, Cond, Cond},
    {"esc2015", 341, Cond, Cond, Cond},
    {"esc2015", 340, Sh, Sh, Sh},
    {"esc2015", 339, Sh, Sh, Sh},
    // The program's own landmarks: long men > 440, women > 460; short < 350.
    {"tolvenar", 349, Sh, Sh, Sh},
    {"tolvenar", 350, N, N, N},
    {"tolvenar", 351, N, N, N},
    {"tolvenar", 440, N, N, N},
    {"tolvenar", 441, L, N, Sex},
    {"tolvenar", 460, L, N, Sex},
    {"tolvenar", 461, L, L, L},
    // Outside 200-800 ms nothing is classified, under any set: the negative
    // QTc of woman 10/50/1000 and the 3,598 ms of man 500/1000/50 included.
    {"aha2009", -975, Out, Out, Out},
    {"aha2009", 199, Out, Out, Out},
    {"aha2009", 200, Sh, Sh, Sh},
    {"aha2009", 800, L, L, L},
    {"aha2009", 801, Out, Out, Out},
    {"aha2009", 3598, Out, Out, Out},
    {"gollob2011", 199, Out, Out, Out},
    {"gollob2011", 200, P3, P3, P3},
    {"schwartz1993", 800, P3, P3, P3},
    {"schwartz1993", 801, Out, Out, Out},
    {"ich-e14", 801, Out, Out, Out},
    {"esc2015", 199, Out, Out, Out},
    {"tolvenar", 33, Out, Out, Out},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EverySet, QtcBoundary, ::testing::ValuesIn(kBoundaries));

TEST(QtcCriteriaSets, ShortNamesTitlesAndDefault)
{
    const char *names[] = {"schwartz1985", "schwartz1993", "ich-e14", "esc2005", "goldenberg2006",
                           "aha2009",      "gollob2011",   "esc2015", "tolvenar"};
    ASSERT_EQ(QtcCriteriaSets().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(QtcCriteriaSets()[i].shortName, names[i]);
        EXPECT_EQ(FindQtcCriteriaSet(names[i]), &QtcCriteriaSets()[i]);
        EXPECT_FALSE(QtcCriteriaSets()[i].reference.empty()) << names[i];
    }
    EXPECT_EQ(DefaultQtcCriteriaSet().title, "AHA/ACCF/HRS 2009");
    EXPECT_EQ(FindQtcCriteriaSet("AHA2009"), nullptr);
    EXPECT_EQ(FindQtcCriteriaSet(""), nullptr);
    EXPECT_EQ(FindQtcCriteriaSet("tolvenar")->title, "Rep\u00e8res Tolvenar");
    // The former name of the ESC 2015 cut-offs is only an alias, not a set.
    EXPECT_EQ(FindQtcCriteriaSet("mazzanti2014"), nullptr);
    EXPECT_EQ(FindRenamedQtcCriteriaSet("mazzanti2014"), FindQtcCriteriaSet("esc2015"));
    EXPECT_EQ(FindRenamedQtcCriteriaSet("esc2015"), nullptr);
    EXPECT_NE(FindQtcCriteriaSet("esc2015")->reference.find("2015 ESC Guidelines"),
              std::string::npos);
}

// The correction each set was written for, lead formula first.
TEST(QtcCriteriaSets, EachSetsOwnFormula)
{
    using F = QTField;
    const std::pair<const char *, std::vector<QTField>> cases[] = {
        {"schwartz1985", {F::EDITBAZETT}},
        {"schwartz1993", {F::EDITBAZETT}},
        {"ich-e14", {F::EDITFRIDERICIA, F::EDITBAZETT}}, // Fridericia, Bazett beside it
        {"esc2005", {F::EDITBAZETT}},
        {"goldenberg2006", {F::EDITBAZETT}},
        {"aha2009", {F::EDITSAGIE, F::EDITHODGES}}, // linear regression (Framingham), not Bazett
        {"gollob2011", {F::EDITBAZETT}},
        {"esc2015", {F::EDITBAZETT}},
        {"tolvenar", {}}, // the program's own landmarks name no formula
    };
    for (const auto &[name, formulas] : cases) {
        const QtcCriteriaSet *set = FindQtcCriteriaSet(name);
        ASSERT_NE(set, nullptr) << name;
        EXPECT_EQ(std::vector<QTField>(set->formulas.begin(), set->formulas.end()), formulas)
            << name;
    }
}

TEST(QtcCriteria, BazettsRateBand)
{
    const std::pair<int, BazettRateBand> cases[] = {
        {10, BazettRateBand::Slow},   {59, BazettRateBand::Slow},   {60, BazettRateBand::Within},
        {75, BazettRateBand::Within}, {90, BazettRateBand::Within}, {91, BazettRateBand::Fast},
        {120, BazettRateBand::Fast},  {500, BazettRateBand::Fast},
    };
    for (const auto &[rate, band] : cases)
        EXPECT_EQ(BazettRateBandOf(rate), band) << rate;
}

TEST(QtcCriteriaSets, CaveatsTheProgramCannotResolve)
{
    // No age input: the adult rows are used and the set says so.
    EXPECT_NE(FindQtcCriteriaSet("goldenberg2006")->caveat.find("\u00e2ge"), std::string::npos);
    // The 450 ms point is for men only.
    EXPECT_NE(FindQtcCriteriaSet("schwartz1993")->caveat.find("femme"), std::string::npos);
    // The 341-360 limb needs what the program cannot know.
    EXPECT_NE(FindQtcCriteriaSet("esc2015")->caveat.find("mutation"), std::string::npos);
}

TEST(QtcCriteriaSets, NeedsSexOnlyForSexSpecificRows)
{
    const std::pair<const char *, bool> cases[] = {
        {"schwartz1985", false}, {"schwartz1993", true},   {"ich-e14", false},
        {"esc2005", true},       {"goldenberg2006", true}, {"aha2009", true},
        {"gollob2011", false},   {"esc2015", false},       {"tolvenar", true},
    };
    for (const auto &[name, needs] : cases)
        EXPECT_EQ(QtcSetNeedsSex(*FindQtcCriteriaSet(name)), needs) << name;
}

TEST(QtcCriteria, RowDescriptionsAndSexFromItemText)
{
    const QtcCriteriaSet &aha = DefaultQtcCriteriaSet();
    ASSERT_EQ(aha.rows.size(), 3u);
    EXPECT_EQ(DescribeQtcRow(aha.rows[0], aha), "hommes \u2265 450 ms : allong\u00e9");
    EXPECT_EQ(DescribeQtcRow(aha.rows[1], aha), "femmes \u2265 460 ms : allong\u00e9");
    EXPECT_EQ(DescribeQtcRow(aha.rows[2], aha), "\u2264 390 ms : court");
    const QtcCriteriaSet &gollob = *FindQtcCriteriaSet("gollob2011");
    EXPECT_EQ(DescribeQtcRow(gollob.rows[2], gollob), "< 330 ms : 3 points");
    const QtcCriteriaSet &schwartz = *FindQtcCriteriaSet("schwartz1993");
    EXPECT_EQ(DescribeQtcRow(schwartz.rows[0], schwartz), "hommes \u2265 450 ms : 1 point");
    const QtcCriteriaSet &ich = *FindQtcCriteriaSet("ich-e14");
    EXPECT_EQ(DescribeQtcRow(ich.rows[1], ich), "cat\u00e9gorie > 480 ms");

    EXPECT_EQ(QtcSexFromItemText("Masculin"), QtcSex::Male);
    EXPECT_EQ(QtcSexFromItemText("F\u00e9minin"), QtcSex::Female);
    EXPECT_EQ(QtcSexFromItemText(""), QtcSex::Unspecified);
    EXPECT_EQ(QtcSexFromItemText("masculin"), QtcSex::Unspecified);
}

TEST(QtcDispersion, LandmarkAbove70)
{
    const std::pair<int, const char *> cases[] = {
        {-40, "n\u00e9gative (QT min > QT max)"},
        {-1, "n\u00e9gative (QT min > QT max)"},
        {0, "normale"},
        {69, "normale"},
        {70, "normale"},
        // Normal values reach about 70 ms: above is past a landmark, not "pathological".
        {71, "au-del\u00e0 du rep\u00e8re de 70 ms"},
        {950, "au-del\u00e0 du rep\u00e8re de 70 ms"},
    };
    for (const auto &[ms, label] : cases)
        EXPECT_EQ(DispersionClassLabel(ClassifyDispersion(ms)), label) << ms;
}

} // namespace
