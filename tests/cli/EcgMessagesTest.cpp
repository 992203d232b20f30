// SPDX-License-Identifier: GPL-3.0-or-later
// The French words for the ECG readers' codes: one message a code, none
// empty or shared by two codes, and the data of the error (lead, line and
// column, unit) placed in it.

#include "cli/EcgMessages.h"
#include "cli/Io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace {

using namespace tolvenar;
using ecg::ErrorCode;

TEST(EcgMessages, OneMessageEachCode)
{
    std::set<std::string> seen;
    for (int c = 0; c <= static_cast<int>(ErrorCode::TooLong); ++c) {
        const std::string text = cli::EcgReadReason({static_cast<ErrorCode>(c), "X", 0, 0, 0});
        EXPECT_FALSE(text.empty()) << c;
        EXPECT_TRUE(seen.insert(text).second) << "shared: " << text;
    }
}

TEST(EcgMessages, DataPlacedInTheMessage)
{
    struct Case
    {
        ecg::ReadError error;
        std::string expected;
    };
    const Case cases[] = {
        {{ErrorCode::TextInSample, "1,5x", 12, 3, 0},
         "ligne 12, colonne 3 : \u00ab 1,5x \u00bb n'est pas un nombre"},
        {{ErrorCode::TextInSample, "V2", 0, 0, 0},
         "d\u00e9rivation V2 : un \u00e9chantillon n'est pas un nombre"},
        {{ErrorCode::MissingValue, "", 4, 2, 0}, "ligne 4, colonne 2 : valeur manquante"},
        {{ErrorCode::EmptyLead, "aVL", 0, 0, 0},
         "la d\u00e9rivation aVL n'a aucun \u00e9chantillon"},
        {{ErrorCode::UnknownUnit, "mmHg", 0, 0, 0},
         "unit\u00e9 \u00ab mmHg \u00bb : une tension est attendue (\u00b5V, mV ou V)"},
        // A control character in the file's text cannot cut the message's line.
        {{ErrorCode::TextInSample, "a\nb", 2, 1, 0},
         "ligne 2, colonne 1 : \u00ab a\\nb \u00bb n'est pas un nombre"},
        {{ErrorCode::CannotOpen, "No such file", 0, 0, ENOENT},
         "impossible de lire le fichier : " + cli::FrenchReason(ENOENT)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cli::EcgReadReason(c.error), c.expected);
    EXPECT_EQ(cli::EcgFileMessage("a\tb.dcm", "x"), "'a\\tb.dcm' : x");
    EXPECT_EQ(cli::DelineationReason(ecg::DelineationProblem::None), "");
    EXPECT_EQ(cli::DelineationReason(ecg::DelineationProblem::TooShort),
              "moins de deux secondes de signal");
}

} // namespace
