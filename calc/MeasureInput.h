// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the four measures from texts, as the command-line programs take
// them: the sex by word or letter, the three integers within their ranges,
// with French reasons for what is unusable.

#include "calc/QTCalculation.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvenar::calc {

// "Masculin" or "Féminin" for a sex text: those two words or M, H (homme) and
// F, case-insensitive (also for É/é); nullopt otherwise.
std::optional<std::string> SexItemText(std::string_view text);

// Checks the four texts (sex, HR 10 to 500, QT max and QT min 50 to 1000, all
// integers) and fills `measures`. Returns the French reasons a text is
// unusable, joined by " ; ", or an empty string when all four are good.
// Echoed values have their control characters escaped (EscapeControls).
std::string ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                         std::string_view qtMin, TQTMeasures &measures);

// Lower case for ASCII letters and for É (the only non-ASCII letter a sex
// text can hold), byte for byte on UTF-8.
std::string FoldCase(std::string_view text);
// Decimal digits of `value`, locale-independent.
std::string IntegerText(int value);
// Appends `reason` to `reasons`, " ; " between two.
void AddReason(std::string &reasons, std::string_view reason);

// The text with its control characters and backslashes written as escapes
// (\n, \r, \t, \0, \\, \xHH), for echoing a value in a one-line message:
// a value cannot forge a line of diagnostics or cut one short.
std::string EscapeControls(std::string_view text);

} // namespace tolvenar::calc
