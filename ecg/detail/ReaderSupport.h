// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the readers share (internal): the checks every recording passes before
// it is handed out, and small text helpers.

#include "ecg/Reader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvenar::ecg::detail {

inline ReadResult Failure(ErrorCode code, std::string detail = {}, std::uint64_t line = 0,
                          std::uint32_t column = 0)
{
    ReadResult result;
    result.error = ReadError{code, std::move(detail), line, column};
    return result;
}

// Rate, lengths, saturation and duration of a filled recording; an error or
// nothing.
std::optional<ReadError> CheckRecording(const Recording &recording);

// Whole numbers as text without the C library's locale.
std::string IntText(long long value);
// A decimal number in the C locale's form ("12.5", "-3e2"); nothing when the
// whole text is not one.
std::optional<double> ParseNumber(std::string_view text);

std::string_view Trim(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// µV per unit for a voltage unit as files write it ("uV", "µV", "mV", "V",
// "nV", UCUM's "uV"); 0 when not a voltage.
double MicrovoltsPer(std::string_view unit);

} // namespace tolvenar::ecg::detail
