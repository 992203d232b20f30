// SPDX-License-Identifier: GPL-3.0-or-later
// The grid finder on paper drawn by arithmetic: its codes for pictures it
// cannot work on, each axis's scale and the rotation's sign, and the regular
// patterns that are not ECG paper.

#include "ecg/GridFinder.h"
#include "ecg/SyntheticGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace tolvenar;
using ecg::GridStatus;
using test::SyntheticGrid;

namespace {

ecg::GridResult Find(const SyntheticGrid &g, const std::vector<std::uint8_t> &rgb,
                     ecg::GridLimits limits = {})
{
    return ecg::FindGrid({g.width, g.height, 3 * g.width, rgb.data()}, limits);
}

ecg::GridResult Find(const SyntheticGrid &g)
{
    return Find(g, test::Draw(g));
}

} // namespace

TEST(GridFinderStatus, PicturesItCannotWorkOn)
{
    const std::vector<std::uint8_t> pixels(300 * 300 * 3, 255);
    auto status = [&](int w, int h, std::ptrdiff_t stride, const std::uint8_t *data,
                      ecg::GridLimits limits = {}) {
        return ecg::FindGrid({w, h, stride, data}, limits).status;
    };
    EXPECT_EQ(status(0, 300, 900, pixels.data()), GridStatus::EmptyPicture);
    EXPECT_EQ(status(300, 300, 900, nullptr), GridStatus::EmptyPicture);
    EXPECT_EQ(status(300, 300, 899, pixels.data()), GridStatus::EmptyPicture); // stride < 3 w
    EXPECT_EQ(status(95, 300, 900, pixels.data()), GridStatus::TooSmall);
    EXPECT_EQ(status(300, 300, 900, pixels.data(), {89'999}), GridStatus::TooLarge);
    EXPECT_EQ(status(300, 300, 900, pixels.data(), {90'000}), GridStatus::NoGrid);
}

struct Paper
{
    const char *name;
    double x, y, rotation;
};

class GridFinderScale : public ::testing::TestWithParam<Paper>
{
};

TEST_P(GridFinderScale, EachAxisAndTheTurn)
{
    const Paper paper = GetParam();
    SyntheticGrid g;
    // At least the 25 mm of paper the finder needs on each axis, and some.
    g.height = std::max(700, int(36 * std::max(paper.x, paper.y)));
    g.width = g.height + 200;
    g.pixelsPerMmX = paper.x;
    g.pixelsPerMmY = paper.y;
    g.rotationDegrees = paper.rotation;
    const ecg::GridResult grid = Find(g);
    ASSERT_EQ(grid.status, GridStatus::Found);
    EXPECT_NEAR(grid.time.pixelsPerMm / paper.x, 1, 0.005);
    EXPECT_NEAR(grid.amplitude.pixelsPerMm / paper.y, 1, 0.005);
    EXPECT_NEAR(grid.rotationDegrees, paper.rotation, 0.05);
    EXPECT_EQ(grid.colour, ecg::GridColour::Red);
    // The drawn 5 mm lines pass through the centre: every found one lies a
    // whole number of 5 mm from it, and the others do not.
    for (const auto *axis : {&grid.time, &grid.amplitude}) {
        const double major = 5 * (axis == &grid.time ? paper.x : paper.y);
        int majors = 0;
        for (const ecg::GridLine &line : axis->lines) {
            const double steps = line.offset / major;
            const double off = std::abs(steps - std::round(steps)) * major;
            if (line.major) {
                ++majors;
                EXPECT_LT(off, 0.5) << line.offset;
            } else {
                EXPECT_GT(off, 0.5 * major / 5) << line.offset;
            }
        }
        EXPECT_GE(majors, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, GridFinderScale,
                         ::testing::Values(Paper{"coarse_scan", 4.0, 4.0,
                                                 0}, // 100 dpi
                                                     // A scanner whose two axes differ by a tenth.
                                           Paper{"unequal_axes", 7.3, 8.1, -1.7},
                                           // Beyond the usual 3 degrees, within the 5 looked for.
                                           Paper{"turned_4_5_degrees", 12.5, 12.5, 4.5},
                                           Paper{"close_up", 30.0, 30.0, 0.6}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GridFinderRejects, RegularPatternsThatAreNotEcgPaper)
{
    SyntheticGrid equal; // squared paper: every line alike
    equal.majorLines = false;
    EXPECT_EQ(Find(equal).status, GridStatus::NoGrid);

    SyntheticGrid coarse; // only 5 mm lines: which ones are millimetres is unknown
    coarse.minorLines = false;
    EXPECT_EQ(Find(coarse).status, GridStatus::NoGrid);

    SyntheticGrid mixed; // one axis's millimetre five times the other's
    mixed.width = 900;
    mixed.pixelsPerMmX = 4;
    mixed.pixelsPerMmY = 20;
    mixed.height = 900;
    EXPECT_EQ(Find(mixed).status, GridStatus::NoGrid);

    SyntheticGrid noise;
    std::vector<std::uint8_t> rgb(std::size_t(noise.width) * noise.height * 3);
    std::mt19937 random(3);
    for (auto &byte : rgb)
        byte = std::uint8_t(random());
    EXPECT_EQ(Find(noise, rgb).status, GridStatus::NoGrid);
}

TEST(GridFinderLines, SegmentsAcrossThePicture)
{
    ecg::GridSegment s;
    ecg::GridAxis straight;
    ASSERT_TRUE(ecg::LineSegment(straight, true, {0, true}, 100, 50, s));
    EXPECT_NEAR(s.x1, 50, 1e-9);
    EXPECT_NEAR(s.x2, 50, 1e-9);
    EXPECT_NEAR(std::abs(s.y2 - s.y1), 50, 1e-9);

    ecg::GridAxis turned;
    turned.angleDegrees = 10; // clockwise: the line descends to the right
    ASSERT_TRUE(ecg::LineSegment(turned, false, {0, true}, 100, 50, s));
    const double drop = 50 * std::tan(10 * 3.14159265358979323846 / 180);
    const double left = s.x1 < s.x2 ? s.y1 : s.y2;
    const double right = s.x1 < s.x2 ? s.y2 : s.y1;
    EXPECT_NEAR(std::min(s.x1, s.x2), 0, 1e-9);
    EXPECT_NEAR(std::max(s.x1, s.x2), 100, 1e-9);
    EXPECT_NEAR(left, 25 - drop, 1e-9);
    EXPECT_NEAR(right, 25 + drop, 1e-9);

    EXPECT_FALSE(ecg::LineSegment(straight, true, {60, false}, 100, 50, s)); // beyond x = 100
}
