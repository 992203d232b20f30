// SPDX-License-Identifier: GPL-3.0-or-later
// The five reference runs: every one of the 40 texts of each, under the French
// decimal comma. The table reads like the reference sheet clinicians check the
// program against: one row per field, one column per run.

#include "calc/QTCalculation.h"
#include "support/ReferenceSheet.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

using namespace tolvenar::calc;
using tolvenar::test::Inputs;
using tolvenar::test::kRuns;
using tolvenar::test::kSheet;
using tolvenar::test::Row;

class WorkedExample : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(WorkedExample, AllFortyTexts)
{
    const std::size_t column = GetParam();
    const Inputs &run = kRuns[column];
    TQTResults results;
    TQTTexts texts;
    CalculateQT({run.sex, run.hr, run.qtMax, run.qtMin}, results, texts, ',');

    std::set<std::string> seen;
    for (const Row &row : kSheet) {
        EXPECT_EQ(texts.at(row.component), row.texts[column]) << row.component;
        seen.insert(row.component);
    }
    // The sheet must name every field once, so that no text goes unchecked.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(QTFieldCount));
}

INSTANTIATE_TEST_SUITE_P(ReferenceSheet, WorkedExample,
                         ::testing::Range<std::size_t>(0, kRuns.size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(kRuns[info.param].name);
                         });

} // namespace
