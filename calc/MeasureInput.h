// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the four measures from texts, as the command-line programs take
// them: the sex by word or letter, the three integers within their ranges.
// What is unusable comes back as codes; the programs word it.

#include "calc/QTCalculation.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenar::calc {

// "Masculin" or "Féminin" for a sex text: those two words or M, H (homme) and
// F, case-insensitive (also for É/é); nullopt otherwise.
std::optional<std::string> SexItemText(std::string_view text);

// The four measures, in the order they are given.
enum class MeasureField
{
    Sex,
    Rate,  // heart rate, beats/min
    QtMax, // ms
    QtMin, // ms
};
inline constexpr std::size_t kMeasureFieldCount = 4;

// The accepted range of an integer measure.
struct MeasureLimits
{
    int low;
    int high;
};
constexpr MeasureLimits LimitsOf(MeasureField field)
{
    return field == MeasureField::Rate ? MeasureLimits{10, 500} : MeasureLimits{50, 1000};
}

enum class MeasureProblem
{
    Missing,      // empty text
    UnknownSex,   // not a sex SexItemText knows
    NotAnInteger, // not a decimal 32-bit integer (ParseMeasure)
    OutOfRange,   // an integer outside LimitsOf(field)
};

struct MeasureError
{
    MeasureField field;
    MeasureProblem problem;
    int value = 0; // the integer read, for OutOfRange
};

// At most one error per field, in field order.
struct MeasureErrors
{
    std::array<MeasureError, kMeasureFieldCount> errors{};
    std::size_t count = 0;

    bool empty() const { return count == 0; }
    const MeasureError *begin() const { return errors.data(); }
    const MeasureError *end() const { return errors.data() + count; }
};

// Checks the four texts (sex, HR 10 to 500, QT max and QT min 50 to 1000, all
// integers) and fills `measures` with the good ones.
MeasureErrors ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                           std::string_view qtMin, TQTMeasures &measures);

// Lower case for ASCII letters and for É (the only non-ASCII letter a sex
// text can hold), byte for byte on UTF-8.
std::string FoldCase(std::string_view text);
// Decimal digits of `value`, locale-independent.
std::string IntegerText(int value);

} // namespace tolvenar::calc
