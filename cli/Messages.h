// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The French words of the command lines (tolvenar-calc and the command-line
// modes of tolvenar) for what the calc layer reports as codes.

#include "calc/MeasureInput.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvenar::cli {

// The four measure texts as given, in calc::MeasureField order.
using MeasureTexts = std::array<std::string_view, calc::kMeasureFieldCount>;

// The reasons the measures are unusable, joined by " ; ", each naming its
// field as the CSV header does ("qt_max : 49 hors des limites (50 à 1000)");
// empty when there is none. Echoed texts have their controls escaped.
std::string MeasureErrorsText(const calc::MeasureErrors &errors, const MeasureTexts &texts);

// Appends `reason` to `reasons`, " ; " between two.
void AddReason(std::string &reasons, std::string_view reason);

// The text with its control characters and backslashes written as escapes
// (\n, \r, \t, \0, \\, \xHH), for echoing a value in a one-line message:
// a value cannot forge a line of diagnostics or cut one short.
std::string EscapeControls(std::string_view text);

// A value as a message echoes it: escaped, and cut after kEchoedCharacters
// characters with "…", so that a huge argument gives a message one can read.
std::string EchoedValue(std::string_view text);
inline constexpr std::size_t kEchoedCharacters = 60;

} // namespace tolvenar::cli
