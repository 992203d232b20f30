#pragma once

// The checks the calculator makes on one set of measures, shared by the
// single run and the batch.

#include "calc/QTCalculation.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvenar::tools {

// Exit statuses of the calculator.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadRows = 1;
inline constexpr int kExitUnusable = 2;

// Lower case for ASCII letters and for É, byte for byte on UTF-8.
std::string FoldCase(std::string_view text);

// "Masculin" or "Féminin" for a sex text: those two words or M, H (homme) and
// F, case-insensitive (also for É/é); nullopt otherwise.
std::optional<std::string> SexItemText(std::string_view text);

// Checks the four texts (sex, HR 10 to 500, QT max and QT min 50 to 1000, all
// integers) and fills `measures`. Returns the French reasons a text is
// unusable, joined by " ; ", or an empty string when all four are good.
// Echoed values have their control characters escaped.
std::string ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                         std::string_view qtMin, calc::TQTMeasures &measures);

// Decimal digits of a count, without the locale.
std::string CountText(long long value);

// Appends `reason` to a " ; "-joined list.
void AddReason(std::string &reasons, std::string_view reason);

} // namespace tolvenar::tools
