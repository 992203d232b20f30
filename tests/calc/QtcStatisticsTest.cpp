// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of the 27 corrected values and counts per class, on the worked
// example Masculin, 75 beats/min, QT max 420, QT min 380, computed by hand.

#include "calc/QtcStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tolvenar::calc;

// The worked example's corrected texts, in the declared order Bazett ... Todt.
constexpr CorrectedValues kMale75 = {469, 452, 446, 456, 455, 450, 457, 437, 450,
                                     439, 460, 451, 461, 448, 456, 459, 480, 444,
                                     450, 454, 448, 439, 438, 466, 450, 445, 440};

TEST(QtcStatistics, CorrectedValuesComeFromTheRunInDeclaredOrder)
{
    TQTMeasures m;
    m.SEX = "Masculin";
    m.FREQUENCE = 75;
    m.MAXIMAL = 420;
    m.MINIMAL = 380;
    TQTResults results;
    TQTTexts texts;
    EXPECT_EQ(CorrectedValuesOf(texts), std::nullopt); // nothing written yet
    CalculateQT(m, results, texts, '.');
    EXPECT_EQ(CorrectedValuesOf(results), kMale75);
    EXPECT_EQ(CorrectedValuesOf(texts), kMale75);
    EXPECT_EQ(ComponentName(kCorrectedFields.front()), "EDITBAZETT");
    EXPECT_EQ(ComponentName(kCorrectedFields.back()), "EditTODT");
}

TEST(QtcStatistics, WorkedExampleByHand)
{
    // Sorted: 437 438 439 439 440 444 445 | 446 448 448 450 450 450 | 450 (14th)
    //         451 452 454 455 456 456 | 457 459 460 461 466 469 480.
    // Minimum 437, maximum 480, spread 43; median the 14th value, 450.
    // Q1 at rank 1 + 26/4 = 7.5: (445 + 446) / 2 = 445.5.
    // Q3 at rank 1 + 3 * 26/4 = 20.5: (456 + 457) / 2 = 456.5.
    // Deviations from 450: -13 -12 -11 -11 -10 -6 -5 -4 -2 -2 0 0 0 0 1 2 4 5 6 6
    // 7 9 10 11 16 19 30, sum 50, so the sum is 27 * 450 + 50 = 12200 and the
    // mean 12200 / 27 = 451.85...  Their squares sum to 2726, so the sum of
    // squared deviations from the mean is 2726 - 50^2 / 27 = 2633.407...;
    // population variance 2633.407 / 27 = 97.533, standard deviation 9.8759.
    const QtcStatistics s = ComputeQtcStatistics(kMale75);
    EXPECT_EQ(s.minimum, 437);
    EXPECT_EQ(s.maximum, 480);
    EXPECT_EQ(s.spread, 43);
    EXPECT_DOUBLE_EQ(s.median, 450);
    EXPECT_DOUBLE_EQ(s.firstQuartile, 445.5);
    EXPECT_DOUBLE_EQ(s.thirdQuartile, 456.5);
    EXPECT_DOUBLE_EQ(s.mean, 12200.0 / 27.0);
    EXPECT_NEAR(s.standardDeviation, 9.87591, 1e-5);

    EXPECT_EQ(FormatQtcStatistic(s.mean, ','), "451,9");
    EXPECT_EQ(FormatQtcStatistic(s.standardDeviation, ','), "9,9");
    EXPECT_EQ(FormatQtcStatistic(s.firstQuartile, ','), "445,5");
    EXPECT_EQ(FormatQtcStatistic(s.median, ','), "450,0");
    EXPECT_EQ(FormatQtcStatistic(s.thirdQuartile, '.'), "456.5");
    // Halves of a tenth (quartiles of 4, 8, ... values) go away from zero.
    EXPECT_EQ(FormatQtcStatistic(445.25, '.'), "445.3");
    EXPECT_EQ(FormatQtcStatistic(445.75, '.'), "445.8");
    EXPECT_EQ(FormatQtcStatistic(-0.25, '.'), "-0.3");
    EXPECT_EQ(FormatQtcStatistic(-0.04, '.'), "0.0");
    EXPECT_EQ(FormatQtcStatistic(-975, '.'), "-975.0");
}

TEST(QtcStatistics, SmallSetsAndQuartersOfRanks)
{
    // Start-up: all 27 equal QT max, no spread at all.
    CorrectedValues flat;
    flat.fill(400);
    const QtcStatistics f = ComputeQtcStatistics(flat);
    EXPECT_EQ(f.spread, 0);
    EXPECT_DOUBLE_EQ(f.standardDeviation, 0);
    EXPECT_DOUBLE_EQ(f.firstQuartile, 400);

    // Four values 10 20 30 100: Q1 at rank 1.75 = 10 + 0.75 * 10 = 17.5, median
    // at 2.5 = 25, Q3 at 3.25 = 30 + 0.25 * 70 = 47.5; mean 40, population
    // variance (900 + 400 + 100 + 3600) / 4 = 1250.
    const int four[] = {100, 10, 30, 20};
    const QtcStatistics s = ComputeQtcStatistics(four);
    EXPECT_DOUBLE_EQ(s.firstQuartile, 17.5);
    EXPECT_DOUBLE_EQ(s.median, 25);
    EXPECT_DOUBLE_EQ(s.thirdQuartile, 47.5);
    EXPECT_DOUBLE_EQ(s.mean, 40);
    EXPECT_DOUBLE_EQ(s.standardDeviation, std::sqrt(1250.0));

    // Negative values of the input extremes.
    const int negative[] = {-975, -1};
    EXPECT_DOUBLE_EQ(ComputeQtcStatistics(negative).mean, -488);
    EXPECT_EQ(ComputeQtcStatistics(negative).spread, 974);

    EXPECT_THROW(ComputeQtcStatistics(std::span<const int>()), std::invalid_argument);
    const std::vector<int> more(kCorrectedCount + 1, 400);
    EXPECT_THROW(ComputeQtcStatistics(more), std::invalid_argument);
}

// 27 values: `ones` at base + 1, `twos` at base + 2, the rest at base.
CorrectedValues Spread(int base, int ones, int twos)
{
    CorrectedValues values;
    values.fill(base);
    for (int i = 0; i < ones + twos; ++i)
        values[static_cast<std::size_t>(i * 5 % kCorrectedCount)] = base + (i < ones ? 1 : 2);
    return values;
}

TEST(QtcStatistics, ShownFiguresRoundedByHandNearTheHalves)
{
    // Shown texts against values worked by hand, close to the halves of a
    // tenth where a rounding slip would show. With a ones and b twos above a
    // base, N = 27 sum(x^2) - (sum x)^2 does not depend on the base, and
    // 10 SD = sqrt(100 N) / 27.
    struct Case
    {
        const char *why;
        CorrectedValues values;
        const char *q1, *median, *q3, *mean, *sd;
    };
    const Case cases[] = {
        // Sorted as in WorkedExampleByHand: 445.5, 450, 456.5, 451.85, 9.876.
        {"worked example", kMale75, "445.5", "450.0", "456.5", "451.9", "9.9"},
        // 15 ones, 4 twos: sum 23, squares 31, N = 837 - 529 = 308; 400 N =
        // 123200 is just below 13^2 * 729 = 123201, so 10 SD = 6.49997: 0.6.
        // Mean 440 + 23/27 = 440.85: 440.9. Sorted: 8 at 440, 15 at 441, 4 at 442.
        {"SD a hair below a half", Spread(440, 15, 4), "440.0", "441.0", "441.0", "440.9", "0.6"},
        // 10 ones, 5 twos: sum 20, N = 810 - 400 = 410; 400 N = 164000 below
        // 15^2 * 729 = 164025: 10 SD = 7.4994, 0.7. Mean 0 + 20/27 = 0.74: 0.7.
        // Sorted: 12 at 0, 10 at 1, 5 at 2.
        {"SD just below a half", Spread(0, 10, 5), "0.0", "1.0", "1.0", "0.7", "0.7"},
        // Negative: 20 ones above -500, so 7 at -500: Q1 (-500 - 499) / 2; mean
        // -500 + 20/27 = -499.26, -499.3; N = 540 - 400 = 140, 10 SD = 4.38: 0.4.
        {"negative", Spread(-500, 20, 0), "-499.5", "-499.0", "-499.0", "-499.3", "0.4"},
        // 4 ones above -1: sum -23, mean -0.85: -0.9 (away from zero).
        {"mean just past a half below zero", Spread(-1, 4, 0), "-1.0", "-1.0", "-1.0", "-0.9",
         "0.4"},
        // Far beyond any shown QTc: 26 values 2 000 000 and one 2 000 027,
        // mean exactly 2 000 001; N = 27 * 27^2 - 27^2 = 18954, 10 SD = 50.99: 5.1.
        {"large values", Spread(2000000, 0, 0), "2000000.0", "2000000.0", "2000000.0", "2000001.0",
         "5.1"},
    };
    for (Case c : cases) {
        if (std::string_view(c.why) == "large values")
            c.values[3] += 27;
        const QtcStatistics s = ComputeQtcStatistics(c.values);
        EXPECT_EQ(FormatQtcStatistic(s.firstQuartile, '.'), c.q1) << c.why;
        EXPECT_EQ(FormatQtcStatistic(s.median, '.'), c.median) << c.why;
        EXPECT_EQ(FormatQtcStatistic(s.thirdQuartile, '.'), c.q3) << c.why;
        EXPECT_EQ(FormatQtcStatistic(s.mean, '.'), c.mean) << c.why;
        EXPECT_EQ(FormatQtcStatistic(s.standardDeviation, '.'), c.sd) << c.why;
    }
}

std::vector<std::pair<std::string, int>> Counts(const char *set, QtcSex sex)
{
    std::vector<std::pair<std::string, int>> out;
    const QtcCriteriaSet &criteria = *FindQtcCriteriaSet(set);
    for (const QtcClassCount &c : CountQtcClasses(criteria, kMale75, sex))
        out.emplace_back(QtcClassKey(c.cls, criteria), c.count);
    return out;
}

using CountList = std::vector<std::pair<std::string, int>>;

TEST(QtcStatistics, SortAgreesWithStdSort)
{
    // Runs of equal values (which share a place in the count of smaller
    // ones), the ends of int, which the padding and the empty places use,
    // and spreads narrow and wide, against std::sort.
    std::mt19937 random(23);
    std::vector<CorrectedValues> cases = {kMale75, Spread(440, 15, 4)};
    CorrectedValues ends = kMale75;
    ends[0] = std::numeric_limits<int>::max();
    ends[5] = std::numeric_limits<int>::min();
    ends[26] = std::numeric_limits<int>::max();
    cases.push_back(ends);
    for (const int spread : {1, 3, 40, 2000000000}) {
        for (int n = 0; n < 200; ++n) {
            std::uniform_int_distribution<int> value(-spread / 2, spread / 2);
            CorrectedValues values;
            for (int &v : values)
                v = value(random);
            cases.push_back(values);
        }
    }
    for (const CorrectedValues &values : cases) {
        CorrectedValues expected = values;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(SortQtcValues(values), expected);
    }
}

TEST(QtcStatistics, IntegersWrittenAsToChars)
{
    // Each length of the digit word, its edges, the signs, and beyond it.
    for (const long long v : {0LL,
                              1LL,
                              -1LL,
                              9LL,
                              10LL,
                              -10LL,
                              99LL,
                              100LL,
                              -100LL,
                              470LL,
                              999LL,
                              1000LL,
                              -1000LL,
                              1234LL,
                              9999LL,
                              -9999LL,
                              10000LL,
                              -10000LL,
                              123456LL,
                              -2147483648LL,
                              std::numeric_limits<long long>::max(),
                              std::numeric_limits<long long>::min()}) {
        char expected[kQtcStatisticMaxChars];
        const char *expectedEnd = std::to_chars(expected, expected + sizeof expected, v).ptr;
        char written[kQtcStatisticMaxChars + 4];
        const char *end = WriteQtcInteger(v, written);
        EXPECT_EQ(std::string_view(written, static_cast<std::size_t>(end - written)),
                  std::string_view(expected, static_cast<std::size_t>(expectedEnd - expected)))
            << v;
    }
}

TEST(QtcStatistics, CountsPerClassOnTheWorkedExample)
{
    // AHA 2009 for a man: 17 values >= 450 (from the 11th sorted on), none <= 390.
    EXPECT_EQ(Counts("aha2009", QtcSex::Male), (CountList{{"normal", 10},
                                                          {"allonge", 17},
                                                          {"court", 0},
                                                          {"sexe_a_preciser", 0},
                                                          {"non_classe", 0}}));
    // For a woman: >= 460 are 460 461 466 469 480.
    EXPECT_EQ(Counts("aha2009", QtcSex::Female), (CountList{{"normal", 22},
                                                            {"allonge", 5},
                                                            {"court", 0},
                                                            {"sexe_a_preciser", 0},
                                                            {"non_classe", 0}}));
    // No sex: the 12 values from 450 to 459 depend on it.
    EXPECT_EQ(Counts("aha2009", QtcSex::Unspecified), (CountList{{"normal", 10},
                                                                 {"allonge", 5},
                                                                 {"court", 0},
                                                                 {"sexe_a_preciser", 12},
                                                                 {"non_classe", 0}}));
    // Schwartz 1993 for a man: 450-459 one point (12), 460-479 two (4), 480 three (1).
    EXPECT_EQ(Counts("schwartz1993", QtcSex::Male), (CountList{{"points_0", 10},
                                                               {"points_1", 12},
                                                               {"points_2", 4},
                                                               {"points_3", 1},
                                                               {"sexe_a_preciser", 0},
                                                               {"non_classe", 0}}));
    // ICH E14: 480 is not > 480, so the > 450 category holds 451 452 454 455 456 456
    // 457 459 460 461 466 469 480; the four 450s stay normal.
    EXPECT_EQ(Counts("ich-e14", QtcSex::Male), (CountList{{"sans_categorie", 14},
                                                          {"categorie_450", 13},
                                                          {"categorie_480", 0},
                                                          {"categorie_500", 0},
                                                          {"non_classe", 0}}));
    // Goldenberg for a man: 430-450 borderline (437 ... 450: 14), > 450 (13).
    EXPECT_EQ(Counts("goldenberg2006", QtcSex::Male), (CountList{{"normal", 0},
                                                                 {"limite", 14},
                                                                 {"allonge", 13},
                                                                 {"sexe_a_preciser", 0},
                                                                 {"non_classe", 0}}));
}

TEST(QtcStatistics, SetClassesAreExactlyTheReachableOnes)
{
    // Every class a set can give over the whole range of shown values, for
    // every sex choice, is listed once by QtcSetClasses, and nothing else is.
    for (const QtcCriteriaSet &set : QtcCriteriaSets()) {
        std::vector<QtcClass> reached;
        for (int v = -1000; v <= 6000; ++v) {
            for (QtcSex sex : {QtcSex::Male, QtcSex::Female, QtcSex::Unspecified}) {
                const QtcClass cls = ClassifyQtc(set, v, sex);
                if (std::find(reached.begin(), reached.end(), cls) == reached.end())
                    reached.push_back(cls);
            }
        }
        std::vector<QtcClass> listed = QtcSetClasses(set);
        EXPECT_EQ(listed.size(), reached.size()) << set.shortName;
        for (const QtcClass &cls : reached) {
            EXPECT_EQ(std::count(listed.begin(), listed.end(), cls), 1)
                << set.shortName << " " << QtcClassKey(cls, set);
        }
    }
}

} // namespace
