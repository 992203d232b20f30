// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a run side by side, as the batch writes them: the line holds
// the 40 texts in field order with the separator after each, and marks every
// text that holds the decimal separator (the batch quotes only those when
// the separator is also the CSV delimiter). The digits themselves are
// checked by the worked examples and the engine agreement tests.

#include "calc/FormulaCatalogue.h"
#include "calc/QTCalculation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace tolvenar::calc;

TEST(TextLine, EveryRunOfTheDomainHoldsItsFortyTexts)
{
    TQTResults results;
    TQTTextLine line;
    TQTResults forTexts;
    TQTTexts texts;
    constexpr std::uint64_t kRatios = (std::uint64_t{1} << static_cast<int>(QTField::EditMAXCOR)) |
                                      (std::uint64_t{1} << static_cast<int>(QTField::EditQTINDEX));
    long runs = 0;
    for (const char *sex : {"Masculin", "F\u00e9minin"}) {
        for (int hr = 10; hr <= 500; ++hr) {
            for (int qtMax = 50; qtMax <= 1000; ++qtMax) {
                // Every QT min over the rows: the dispersion from -950 to 950.
                const int qtMin = 50 + (hr * 31 + qtMax * 17) % 951;
                const TQTMeasures m{sex, double(hr), double(qtMax), double(qtMin)};
                const char separator = runs % 2 ? ',' : '.';
                CalculateQT(m, results, line, separator, ';');
                CalculateQT(m, forTexts, texts, separator);
                std::string joined;
                for (int f = 0; f < QTFieldCount; ++f) {
                    const auto field = static_cast<QTField>(f);
                    ASSERT_EQ(line[field], texts[field]) << sex << " " << hr << " " << qtMax;
                    const bool holdsSeparator = texts[field].find(separator) != std::string::npos;
                    ASSERT_EQ(holdsSeparator, ((line.fractional >> f) & 1) != 0)
                        << ComponentName(field) << " " << texts[field];
                    // The line takes every stored value but the dispersion
                    // for whole: each text must be the stored value's own.
                    const double TQTResults::*stored = CatalogueEntryOf(field).result;
                    if (stored && field != QTField::EDITINTERVALLE) {
                        ASSERT_EQ(line[field], FormatQTValue(results.*stored, separator))
                            << ComponentName(field) << " " << hr << " " << qtMax;
                    }
                    joined += texts[field] + ';';
                }
                ASSERT_EQ(line.fractional, kRatios); // every other value is whole
                ASSERT_EQ(line.joined(), joined);
                ++runs;
            }
        }
    }
    EXPECT_EQ(runs, 2 * 491 * 951);
}

// A run finished from its rate's stored terms is the run worked out in one
// pass, to the bit: every result (the sex group kept as it was when there is
// no sex) and every text.
TEST(TextLine, RunsFromStoredRateTermsAreTheRunsInOnePass)
{
    const QTRunner runner;
    TQTResults stored;
    TQTResults direct;
    TQTTextLine storedLine;
    TQTTextLine directLine;
    for (const char *sex : {"Masculin", "", "F\u00e9minin"}) {
        for (int hr = 10; hr <= 500; ++hr) {
            for (int qtMax = 50; qtMax <= 1000; ++qtMax) {
                const int qtMin = 1050 - qtMax;
                const TQTMeasures m{sex, double(hr), double(qtMax), double(qtMin)};
                const char separator = qtMax % 2 ? ',' : '.';
                runner.calculate(m, stored, storedLine, separator, ';');
                CalculateQT(m, direct, directLine, separator, ';');
                ASSERT_EQ(std::memcmp(&stored, &direct, sizeof stored), 0)
                    << '"' << sex << "\" " << hr << " " << qtMax;
                ASSERT_EQ(storedLine.joined(), directLine.joined());
                ASSERT_EQ(storedLine.fractional, directLine.fractional);
            }
        }
    }
}

} // namespace
