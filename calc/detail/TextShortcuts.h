// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text forms of the results written straight over existing strings, for
// the 40 texts of every run: whole numbers two digits at a time, ratios
// through one 128-bit product (TextForms.cpp). Internal to the calc layer;
// FormatQTValue and FormatQTRatio are the public forms.

#include <cmath>
#include <cstddef>
#include <string>

namespace tolvenar::calc::detail {

// Replaces a text; when the length is unchanged, as it mostly is from one
// run to the next, without calling into the string library.
inline void AssignText(std::string &out, const char *text, std::size_t length)
{
    if (out.size() != length) {
        out.assign(text, length);
        return;
    }
    char *dest = out.data();
    for (std::size_t i = 0; i < length; ++i)
        dest[i] = text[i];
}

// FormatQTValue's text of a non-integral or huge value.
void WriteQTValueGeneral(std::string &out, double value, char decimalSeparator);

// "00" to "99", for writing two digits at a time.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The texts of FormatQTValue and FormatQTRatio, written over an existing
// string (no temporary, no allocation once the string has room). Whole
// numbers, all a run produces, are written two digits at a time in line,
// the last pair and the sign placed without branches: the digit counts and
// signs of successive fields follow no pattern a predictor could learn.
inline void WriteQTValue(std::string &out, double value, char decimalSeparator)
{
    if (!(std::fabs(value) < 1e15)) {
        WriteQTValueGeneral(out, value, decimalSeparator);
        return;
    }
    const auto integer = static_cast<long long>(value);
    if (static_cast<double>(integer) != value) {
        WriteQTValueGeneral(out, value, decimalSeparator);
        return;
    }
    // Negative zero converts to 0 and is shown without a sign.
    char buf[24];
    char *const end = buf + sizeof buf;
    char *p = end;
    auto magnitude = static_cast<unsigned long long>(integer < 0 ? -integer : integer);
    while (magnitude >= 100) {
        const unsigned long long rest = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        p[0] = kDigitPairs[2 * rest];
        p[1] = kDigitPairs[2 * rest + 1];
    }
    p -= 2;
    p[0] = kDigitPairs[2 * magnitude];
    p[1] = kDigitPairs[2 * magnitude + 1];
    p += magnitude < 10; // a single last digit: drop the pair's leading 0
    p[-1] = '-';
    p -= integer < 0;
    AssignText(out, p, static_cast<std::size_t>(end - p));
}

void WriteQTRatio(std::string &out, long double value, char decimalSeparator);

// FormatQTRatio's text through exact big-number decimal expansion, for any
// finite value: the reference for WriteQTRatio's shortcut.
std::string FormatQTRatioExact(long double value, char decimalSeparator);

} // namespace tolvenar::calc::detail
