// SPDX-License-Identifier: GPL-3.0-or-later
// Every boundary of every published set of QTc cut-offs: the threshold, one
// below and one above, for a man, a woman and no sex chosen. The expected
// classes are read from the published rows (the comparison sign decides the
// threshold value itself), not from the classification code.

#include "calc/QtcCriteria.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Male), set->scored), b.male);
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Female), set->scored), b.female);
    EXPECT_EQ(QtcClassLabel(ClassifyQtc(*set, b.qtcMs, QtcSex::Unspecified), set->scored),
              b.unspecified);
}

constexpr const char *N = "normal";
constexpr const char *N0 = "normal (0 point)";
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
    {"schwartz1993", 450, "allong\u00e9 l\u00e9ger (1 point)", N0, Sex},
    {"schwartz1993", 451, "allong\u00e9 l\u00e9ger (1 point)", N0, Sex},
    {"schwartz1993", 455, "allong\u00e9 l\u00e9ger (1 point)", N0, Sex},
    {"schwartz1993", 459, "allong\u00e9 l\u00e9ger (1 point)", N0, Sex},
    {"schwartz1993", 460, "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)"},
    {"schwartz1993", 461, "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)"},
    {"schwartz1993", 479, "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)", "allong\u00e9 mod\u00e9r\u00e9 (2 points)"},
    {"schwartz1993", 480, "allong\u00e9 s\u00e9v\u00e8re (3 points)", "allong\u00e9 s\u00e9v\u00e8re (3 points)", "allong\u00e9 s\u00e9v\u00e8re (3 points)"},
    {"schwartz1993", 481, "allong\u00e9 s\u00e9v\u00e8re (3 points)", "allong\u00e9 s\u00e9v\u00e8re (3 points)", "allong\u00e9 s\u00e9v\u00e8re (3 points)"},
    // ICH E14: > 450 mild, > 480 moderate, > 500 severe, both sexes.
    {"ich-e14", 449, N, N, N},
    {"ich-e14", 450, N, N, N},
    {"ich-e14", 451, "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger"},
    {"ich-e14", 479, "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger"},
    {"ich-e14", 480, "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger"},
    {"ich-e14", 481, "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9"},
    {"ich-e14", 499, "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9"},
    {"ich-e14", 500, "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9"},
    {"ich-e14", 501, "allong\u00e9 s\u00e9v\u00e8re", "allong\u00e9 s\u00e9v\u00e8re", "allong\u00e9 s\u00e9v\u00e8re"},
    // ESC 2005: long men > 440, women > 460; short < 300.
    {"esc2005", 299, Sh, Sh, Sh},
    {"esc2005", 300, N, N, N},
    {"esc2005", 301, N, N, N},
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
    {"gollob2011", 369, "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)"},
    {"gollob2011", 351, "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)"},
    {"gollob2011", 350, "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)", "court l\u00e9ger (1 point)"},
    {"gollob2011", 349, "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)"},
    {"gollob2011", 331, "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)"},
    {"gollob2011", 330, "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)", "court mod\u00e9r\u00e9 (2 points)"},
    {"gollob2011", 329, "court s\u00e9v\u00e8re (3 points)", "court s\u00e9v\u00e8re (3 points)", "court s\u00e9v\u00e8re (3 points)"},
    // Mazzanti 2014: <= 360 borderline, <= 340 abnormal.
    {"mazzanti2014", 361, N, N, N},
    {"mazzanti2014", 360, "limite (court)", "limite (court)", "limite (court)"},
    {"mazzanti2014", 359, "limite (court)", "limite (court)", "limite (court)"},
    {"mazzanti2014", 341, "limite (court)", "limite (court)", "limite (court)"},
    {"mazzanti2014", 340, Sh, Sh, Sh},
    {"mazzanti2014", 339, Sh, Sh, Sh},
    // The program's own landmarks: long men > 440, women > 460; short < 350.
    {"tolvenar", 349, Sh, Sh, Sh},
    {"tolvenar", 350, N, N, N},
    {"tolvenar", 351, N, N, N},
    {"tolvenar", 440, N, N, N},
    {"tolvenar", 441, L, N, Sex},
    {"tolvenar", 460, L, N, Sex},
    {"tolvenar", 461, L, L, L},
    // Far outside any threshold: the negative and huge QTc of the input extremes.
    {"aha2009", -975, Sh, Sh, Sh},
    {"aha2009", 3598, L, L, L},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EverySet, QtcBoundary, ::testing::ValuesIn(kBoundaries));

TEST(QtcCriteriaSets, ShortNamesTitlesAndDefault)
{
    const char *names[] = {"schwartz1985", "schwartz1993",   "ich-e14",
                           "esc2005",      "goldenberg2006", "aha2009",
                           "gollob2011",   "mazzanti2014",   "tolvenar"};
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
}

TEST(QtcCriteriaSets, CaveatsTheProgramCannotResolve)
{
    // No age input: the adult rows are used and the set says so.
    EXPECT_NE(FindQtcCriteriaSet("goldenberg2006")->caveat.find("\u00e2ge"), std::string::npos);
    // The 450 ms point is for men only.
    EXPECT_NE(FindQtcCriteriaSet("schwartz1993")->caveat.find("femme"), std::string::npos);
}

TEST(QtcCriteriaSets, NeedsSexOnlyForSexSpecificRows)
{
    const std::pair<const char *, bool> cases[] = {
        {"schwartz1985", false}, {"schwartz1993", true},   {"ich-e14", false},
        {"esc2005", true},       {"goldenberg2006", true}, {"aha2009", true},
        {"gollob2011", false},   {"mazzanti2014", false},  {"tolvenar", true},
    };
    for (const auto &[name, needs] : cases)
        EXPECT_EQ(QtcSetNeedsSex(*FindQtcCriteriaSet(name)), needs) << name;
}

TEST(QtcCriteria, RowDescriptionsAndSexFromItemText)
{
    const QtcCriteriaSet &aha = DefaultQtcCriteriaSet();
    ASSERT_EQ(aha.rows.size(), 3u);
    EXPECT_EQ(DescribeQtcRow(aha.rows[0]), "hommes \u2265 450 ms : allong\u00e9");
    EXPECT_EQ(DescribeQtcRow(aha.rows[1]), "femmes \u2265 460 ms : allong\u00e9");
    EXPECT_EQ(DescribeQtcRow(aha.rows[2]), "\u2264 390 ms : court");
    EXPECT_EQ(DescribeQtcRow(FindQtcCriteriaSet("gollob2011")->rows[2]),
              "< 330 ms : court s\u00e9v\u00e8re (3 points)");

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
        {71, "pathologique (> 70 ms)"},
        {950, "pathologique (> 70 ms)"},
    };
    for (const auto &[ms, label] : cases)
        EXPECT_EQ(DispersionClassLabel(ClassifyDispersion(ms)), label) << ms;
}

} // namespace
