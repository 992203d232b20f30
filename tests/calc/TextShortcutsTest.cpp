// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcuts that write a run's texts: the ratio text through one 128-bit
// product against the exact big-number expansion, and integer texts written
// over strings that held other texts.

#include "calc/QTCalculation.h"
#include "calc/detail/QTEngine.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tolvenar::calc;

class TextShortcuts : public ::testing::Test
{
};

// Every ratio a run can show: QT max (any integer the batch accepts) over
// every divisor a truncated Fridericia or Rautaharju value can take.
TEST_F(TextShortcuts, RatiosOfTheDomainMatchExactExpansion)
{
    std::string text;
    for (int qtMax = 50; qtMax <= 1000; ++qtMax)
        for (int divisor = 1; divisor <= 7000; ++divisor) {
            const long double q = static_cast<long double>(qtMax) / divisor;
            detail::WriteQTRatio(text, q, ',');
            ASSERT_EQ(text, detail::FormatQTRatioExact(q, ',')) << qtMax << " / " << divisor;
        }
}

// Values where one of the two rounding stages decides, their extended
// neighbours, the ends of the shortcut's range and values beyond it.
TEST_F(TextShortcuts, RoundingEdgesMatchExactExpansion)
{
    std::vector<long double> values = {0.625L,
                                       0.125L,
                                       410.0L / 400.0L,
                                       9.995L,
                                       0.005L,
                                       0.015L,
                                       99.995L,
                                       1.0L,
                                       0.1L,
                                       0.01L,
                                       1e15L,
                                       1e17L,
                                       1e20L,
                                       0x1p-6L,
                                       0x1p49L,
                                       123456.789L,
                                       0.0049L,
                                       0.0L,
                                       std::numeric_limits<long double>::denorm_min(),
                                       std::numeric_limits<long double>::max()};
    // Exact ties at the third decimal, k/200 for odd k, and at the 18th digit.
    for (int k = 1; k < 4000; k += 2)
        values.push_back(k / 200.0L);
    for (int p = -2; p <= 15; ++p)
        values.push_back(std::pow(10.0L, static_cast<long double>(p)));
    const std::size_t base = values.size();
    for (std::size_t i = 0; i < base; ++i) {
        values.push_back(std::nextafter(values[i], 0.0L));
        values.push_back(std::nextafter(values[i], 1e30L));
    }
    for (char separator : {'.', ','}) {
        std::string text = "previous text";
        for (long double v : values)
            for (long double signedValue : {v, -v}) {
                detail::WriteQTRatio(text, signedValue, separator);
                EXPECT_EQ(text, detail::FormatQTRatioExact(signedValue, separator))
                    << static_cast<double>(signedValue);
            }
    }
}

TEST_F(TextShortcuts, IntegersOverEarlierTexts)
{
    // Each text is written over the one before, so lengths grow and shrink.
    // Every length from one digit to eight, both signs, around 10000 where
    // the short form ends.
    std::string text;
    const auto expect = [&text](long long v) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        detail::WriteQTValue(text, static_cast<double>(v), ',');
        ASSERT_EQ(text, std::string(buf, res.ptr));
    };
    for (int v = -12000; v <= 12000; ++v) {
        expect(v);
        expect(-v * 1001LL);
    }
    struct Case
    {
        double value;
        const char *english;
        const char *french;
    };
    const Case cases[] = {
        {-0.0, "0", "0"},          {0.5, "0.5", "0,5"},
        {-37.5, "-37.5", "-37,5"}, {999999999999999.0, "999999999999999", "999999999999999"},
        {1e15, "1e+15", "1e+15"},
    };
    for (const Case &c : cases) {
        std::string written = "a longer earlier text";
        detail::WriteQTValue(written, c.value, '.');
        EXPECT_EQ(written, c.english);
        detail::WriteQTValue(written, c.value, ',');
        EXPECT_EQ(written, c.french);
    }
}

} // namespace
