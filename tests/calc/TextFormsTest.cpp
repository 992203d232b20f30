// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of numbers, the reading of control texts, the component-name
// look-ups and the decimal separator taken from the environment.

#include "calc/QTCalculation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using namespace tolvenar::calc;

// Only the comma form is stored; the test derives the point form from it, so `french` must hold a
// comma.
struct RatioCase
{
    const char *why;
    long double value;
    const char *french;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `RatioCase`; a failing case is then shown by its reason.
void PrintTo(const RatioCase &c, std::ostream *os)
{
    *os << c.why;
}

class RatioText : public ::testing::TestWithParam<RatioCase>
{
};

TEST_P(RatioText, TwoDecimalsHalfUp)
{
    const RatioCase &c = GetParam();
    EXPECT_EQ(FormatQTRatio(c.value, ','), c.french) << c.why;
    std::string english = c.french;
    // A text without a comma would make `find` return `npos` and index far outside the string, so
    // each row needs its two decimals written out.
    english[english.find(',')] = '.';
    EXPECT_EQ(FormatQTRatio(c.value, '.'), english) << c.why;
}

// Rounding goes in two stages, first to 18 digits and then half up to two decimals. 410/400
// becomes 1.025 in the first stage and 1,03 in the second, while 1.0249999999 is still below the
// tie after 18 digits and gives 1,02.
const RatioCase kRatios[] = {
    {"one", 1.0L, "1,00"},
    {"exact tie rounds up", 0.625L, "0,63"},
    {"tie on the second stage only", 410.0L / 400.0L, "1,03"},
    {"below the tie after 18 digits", 1.0249999999L, "1,02"},
    {"carry into a new integer digit", 9.995L, "10,00"},
    {"rounds to zero", 0.0049L, "0,00"},
    {"smallest shown step", 0.005L, "0,01"},
    {"zero", 0.0L, "0,00"},
    {"large", 123456.789L, "123456,79"},
};

INSTANTIATE_TEST_SUITE_P(Values, RatioText, ::testing::ValuesIn(kRatios));

TEST(RatioText, HeldBelowTieNeedsEighteenDigits)
{
    // 410/400 is held just below 1.025 in extended (q = 1 + r * 2^-63 with
    // 40 r < 2^63), so rounding its exact digits in one stage would show 1.02.
    const long double q = 410.0L / 400.0L;
    // Scaling by 2^63 turns a 64-bit significand into a whole number, so the cast loses nothing;
    // taking off 2^63 removes the leading 1 and leaves r.
    const auto r = static_cast<std::uint64_t>(std::ldexp(q, 63)) - (std::uint64_t{1} << 63);
    // This bound must come first and must stop the test: 40 * 2^58 still fits in 64 bits, so the
    // product below cannot wrap and pass by accident.
    ASSERT_LT(r, std::uint64_t{1} << 58);
    // 40 r < 2^63 means r * 2^-63 < 1/40 = 0.025, hence q < 1.025.
    EXPECT_LT(r * 40, std::uint64_t{1} << 63);
    EXPECT_EQ(FormatQTRatio(q, '.'), "1.03");
}

TEST(ValueText, WholeMilliseconds)
{
    EXPECT_EQ(FormatQTValue(0.0, ','), "0");
    // Negative zero must lose its sign.
    EXPECT_EQ(FormatQTValue(-0.0, ','), "0");
    EXPECT_EQ(FormatQTValue(6000, ','), "6000");
    EXPECT_EQ(FormatQTValue(-975, ','), "-975");
    EXPECT_EQ(FormatQTValue(1, ','), "1");
}

struct MeasureCase
{
    const char *text;
    std::optional<int> value; // nullopt: not a decimal 32-bit integer
};

void PrintTo(const MeasureCase &c, std::ostream *os)
{
    *os << "'" << c.text << "'";
}

class ReadMeasure : public ::testing::TestWithParam<MeasureCase>
{
};

TEST_P(ReadMeasure, DecimalThirtyTwoBitInteger)
{
    const MeasureCase &c = GetParam();
    EXPECT_EQ(ParseMeasure(c.text), c.value);
}

// Leading zeros stay decimal, one sign at most is accepted, and the whole text must be consumed.
// The lowest value is written as a subtraction because 2147483648 does not fit an `int` literal.
const MeasureCase kMeasures[] = {
    {"5", 5},
    {"+5", 5},
    {"-5", -5},
    {"400", 400},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"", std::nullopt},
    {" 5", std::nullopt},
    {"5 ", std::nullopt},
    {"5a", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"+-5", std::nullopt},
    {"-+5", std::nullopt},
    {"++5", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"1e3", std::nullopt},
    {"0x10", std::nullopt},
    {"4,5", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReadMeasure, ::testing::ValuesIn(kMeasures));

TEST(ComponentNames, RoundTripAndExactMatch)
{
    for (int i = 0; i < QTFieldCount; ++i) {
        const auto field = static_cast<QTField>(i);
        // Two fields sharing a name would fail here, since a name can lead back to only one of
        // them.
        EXPECT_EQ(FieldByComponentName(ComponentName(field)), field) << i;
    }
    EXPECT_EQ(ComponentName(QTField::EDITINTERVALLE), "EDITINTERVALLE");
    EXPECT_EQ(ComponentName(QTField::EditQTINDEX), "EditQTINDEX");
    EXPECT_EQ(FieldByComponentName("EditBazett"), std::nullopt);
    EXPECT_EQ(FieldByComponentName("EDITBAZETT "), std::nullopt);
    EXPECT_EQ(FieldByComponentName(""), std::nullopt);
}

TEST(ComponentNames, TextsLookUpByName)
{
    TQTTexts texts;
    texts[QTField::EditADAMS2] = "369";
    EXPECT_EQ(texts.at("EditADAMS2"), "369");
    // A known field that was never written gives an empty text, whereas an unknown name throws.
    EXPECT_EQ(texts.at("EditADAMS"), "");
    EXPECT_THROW(texts.at("EditADAMS3"), std::out_of_range);
    EXPECT_THROW(texts.at("editadams2"), std::out_of_range);
}

// The separator follows LC_ALL, then LC_NUMERIC, then LANG, without touching
// the process locale. The set-up script generates fr_FR.UTF-8 and en_US.UTF-8.
struct EnvironmentCase
{
    // In all three variables a null pointer means unset.
    const char *lcAll;
    const char *lcNumeric;
    const char *lang;
    char separator;
};

// Null is replaced by "-" because streaming a null `char` pointer is undefined.
void PrintTo(const EnvironmentCase &c, std::ostream *os)
{
    *os << "LC_ALL=" << (c.lcAll ? c.lcAll : "-")
        << " LC_NUMERIC=" << (c.lcNumeric ? c.lcNumeric : "-")
        << " LANG=" << (c.lang ? c.lang : "-");
}

class SeparatorFromEnvironment : public ::testing::TestWithParam<EnvironmentCase>
{
protected:
    // Null has to remove the variable, or a value inherited from the shell running the tests would
    // decide the result.
    static void Set(const char *name, const char *value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The variables are removed, not restored, so later tests in the same process start without
    // them.
    void TearDown() override
    {
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
    }
};

TEST_P(SeparatorFromEnvironment, ReadsRadixCharacter)
{
    const EnvironmentCase &c = GetParam();
    Set("LC_ALL", c.lcAll);
    Set("LC_NUMERIC", c.lcNumeric);
    Set("LANG", c.lang);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), c.separator);
}

// Rows with two variables set give them different separators, which shows which one wins. A locale
// that cannot be loaded falls back to the point.
const EnvironmentCase kEnvironments[] = {
    {"fr_FR.UTF-8", nullptr, nullptr, ','},
    {"en_US.UTF-8", nullptr, nullptr, '.'},
    {"C", nullptr, nullptr, '.'},
    {nullptr, nullptr, nullptr, '.'},
    {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", ','},
    {nullptr, nullptr, "fr_FR.UTF-8", ','},
    {"en_US.UTF-8", "fr_FR.UTF-8", nullptr, '.'},
    {"xx_YY.UTF-8", nullptr, nullptr, '.'}, // not installed
};

INSTANTIATE_TEST_SUITE_P(Locales, SeparatorFromEnvironment, ::testing::ValuesIn(kEnvironments));

// A plain `TEST` does not use the fixture above, so it clears `LC_ALL` itself; `EXPECT_EQ` lets
// that happen even after a mismatch.
TEST(SeparatorFromEnvironment, LeavesProcessLocaleAlone)
{
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
    unsetenv("LC_ALL");
    // With a null locale `setlocale` only queries; "C" is what a program starts with, so this also
    // relies on no earlier test having changed it.
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
}

} // namespace
