// SPDX-License-Identifier: GPL-3.0-or-later
// The measures read from texts come back as numbers, or as one code per
// unusable field (which field, what is wrong), in field order.

#include "calc/MeasureInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tolvenar::calc;
using F = MeasureField;
using P = MeasureProblem;

struct Expected
{
    F field;
    P problem;
    int value;
};

std::vector<Expected> ErrorsOf(const char *sex, const char *hr, const char *qtMax,
                               const char *qtMin)
{
    TQTMeasures m;
    std::vector<Expected> out;
    for (const MeasureError &e : ReadMeasures(sex, hr, qtMax, qtMin, m))
        out.push_back({e.field, e.problem, e.value});
    return out;
}

bool operator==(const Expected &a, const Expected &b)
{
    return a.field == b.field && a.problem == b.problem && a.value == b.value;
}

TEST(MeasureInput, GoodTextsFillTheMeasures)
{
    TQTMeasures m;
    EXPECT_TRUE(ReadMeasures("f", "+75", "0420", "380", m).empty());
    EXPECT_EQ(m.SEX, "F\u00e9minin");
    EXPECT_EQ(m.FREQUENCE, 75);
    EXPECT_EQ(m.MAXIMAL, 420);
    EXPECT_EQ(m.MINIMAL, 380);
    // The limits themselves are inside.
    EXPECT_TRUE(ReadMeasures("H", "10", "50", "1000", m).empty());
    EXPECT_EQ(m.SEX, "Masculin");
    // É alone is no sex: only F stands for Féminin.
    EXPECT_FALSE(ReadMeasures("\u00c9", "500", "1000", "50", m).empty());
}

TEST(MeasureInput, OneCodePerBadFieldInFieldOrder)
{
    // Each field wrong in its own way, distinct values so a swap shows.
    EXPECT_EQ(ErrorsOf("", "9", "abc", "1001"),
              (std::vector<Expected>{{F::Sex, P::Missing, 0},
                                     {F::Rate, P::OutOfRange, 9},
                                     {F::QtMax, P::NotAnInteger, 0},
                                     {F::QtMin, P::OutOfRange, 1001}}));
    EXPECT_EQ(ErrorsOf("Homme", "75", "", "49"),
              (std::vector<Expected>{{F::Sex, P::UnknownSex, 0},
                                     {F::QtMax, P::Missing, 0},
                                     {F::QtMin, P::OutOfRange, 49}}));
    // A decimal point, a sign alone, beyond 32 bits: not integers.
    EXPECT_EQ(ErrorsOf("M", "75.0", "-", "99999999999"),
              (std::vector<Expected>{{F::Rate, P::NotAnInteger, 0},
                                     {F::QtMax, P::NotAnInteger, 0},
                                     {F::QtMin, P::NotAnInteger, 0}}));
    EXPECT_EQ(ErrorsOf("M", "501", "420", "380"),
              (std::vector<Expected>{{F::Rate, P::OutOfRange, 501}}));
}

} // namespace
