// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text forms of the results written straight into a buffer, for the 40
// texts of every run: whole numbers two digits at a time, ratios through one
// 128-bit product (TextForms.cpp). Internal to the calc layer;
// FormatQTValue and FormatQTRatio are the public forms.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tolvenar::calc::detail {

// The room a text of a run takes at the `out` of PutQTValue and PutQTRatio:
// they may write scratch bytes beyond a text's end, never beyond this room,
// and a text is shorter than it (room for a separator after it).
inline constexpr std::size_t kQTTextRoom = 32;

// FormatQTValue's text of a non-integral or huge value, at `out`; returns its end.
char *PutQTValueGeneral(char *out, double value, char decimalSeparator);

// "00" to "99", for writing two digits at a time.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Whether FormatQTValue writes `value` as a whole number (digits and a sign).
inline bool IsWholeText(double value)
{
    return std::fabs(value) < 1e15 && static_cast<double>(static_cast<long long>(value)) == value;
}

// FormatQTValue's text of a whole number below 10^15 in magnitude, at `out`
// (kQTTextRoom bytes); returns its end. Written in line, as nearly every text
// of a run is. Below 10000 (nearly every value) without a branch: four digits
// with their leading zeros as one word, the zeros shifted out, the word stored
// whole (scratch bytes after the text are allowed).
inline char *PutWholeText(char *out, long long integer)
{
    // Negative zero converts to 0 and is shown without a sign.
    *out = '-';
    out += integer < 0;
    auto magnitude = static_cast<unsigned long long>(integer < 0 ? -integer : integer);
    if (magnitude < 10000) {
        const std::size_t digits = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000);
        std::uint16_t high = 0;
        std::uint16_t low = 0;
        std::memcpy(&high, kDigitPairs + 2 * (magnitude / 100), 2);
        std::memcpy(&low, kDigitPairs + 2 * (magnitude % 100), 2);
        // x87 extended precision means x86: the first digit is the low byte.
        static_assert(std::endian::native == std::endian::little);
        const std::uint32_t word =
            (std::uint32_t{high} | std::uint32_t{low} << 16) >> (8 * (4 - digits));
        std::memcpy(out, &word, 4);
        return out + digits;
    }
    std::size_t digits = 5;
    for (unsigned long long bound = 100000; digits < 16 && magnitude >= bound; bound *= 10)
        ++digits;
    char *const end = out + digits;
    char *p = end;
    while (magnitude >= 100) {
        const unsigned long long rest = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        p[0] = kDigitPairs[2 * rest];
        p[1] = kDigitPairs[2 * rest + 1];
    }
    if (magnitude >= 10) {
        p[-2] = kDigitPairs[2 * magnitude];
        p[-1] = kDigitPairs[2 * magnitude + 1];
    } else {
        p[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
}

// The text of FormatQTValue written at `out` (kQTTextRoom bytes); returns its end.
inline char *PutQTValue(char *out, double value, char decimalSeparator)
{
    if (IsWholeText(value))
        return PutWholeText(out, static_cast<long long>(value));
    return PutQTValueGeneral(out, value, decimalSeparator);
}

// The text of FormatQTRatio written at `out` (kQTTextRoom bytes; a text of
// kQTTextRoom or more, which no ratio of the input domain comes near, is cut);
// returns its end.
char *PutQTRatio(char *out, long double value, char decimalSeparator);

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

// The same texts written over an existing string.
inline void WriteQTValue(std::string &out, double value, char decimalSeparator)
{
    char buf[kQTTextRoom];
    AssignText(out, buf, static_cast<std::size_t>(PutQTValue(buf, value, decimalSeparator) - buf));
}
void WriteQTRatio(std::string &out, long double value, char decimalSeparator);

// FormatQTRatio's text through exact big-number decimal expansion, for any
// finite value: the reference for WriteQTRatio's shortcut.
std::string FormatQTRatioExact(long double value, char decimalSeparator);

} // namespace tolvenar::calc::detail
