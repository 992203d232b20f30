// SPDX-License-Identifier: GPL-3.0-or-later
// The two text forms of the results: whole milliseconds and two-decimal ratios.
// A run writes 40 of them, so the common cases are written straight into the
// existing strings: small integers digit by digit, ratios through one 128-bit
// product. Everything else takes the general routes.

#include "detail/QTEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tolvenar::calc {

namespace {

// --- exact decimal expansion of a long double, for any ratio ---------------

// A non-negative big integer in base 10^9, least significant limb first.
class BigDecimal
{
public:
    explicit BigDecimal(std::uint64_t v)
    {
        do {
            m_limbs.push_back(static_cast<std::uint32_t>(v % kBase));
            v /= kBase;
        } while (v != 0);
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto &limb : m_limbs) {
            const std::uint64_t x = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(x % kBase);
            carry = x / kBase;
        }
        while (carry != 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    void multiplyByPower(std::uint32_t base, std::uint32_t chunk, int chunkExponent, int exponent)
    {
        for (; exponent >= chunkExponent; exponent -= chunkExponent)
            multiply(chunk);
        for (; exponent > 0; --exponent)
            multiply(base);
    }

    std::string digits() const
    {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, m_limbs.back());
        std::string s(buf, res.ptr);
        for (auto it = m_limbs.rbegin() + 1; it != m_limbs.rend(); ++it) {
            res = std::to_chars(buf, buf + sizeof buf, *it);
            s.append(9 - static_cast<std::size_t>(res.ptr - buf), '0');
            s.append(buf, res.ptr);
        }
        return s;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> m_limbs;
};

// The value as a digit string D and the count P of digits before the decimal
// point: value = 0.D x 10^P. D has no leading zero (D is "0" for zero).
struct DecimalDigits
{
    std::string digits;
    int pointPosition = 0;
};

__extension__ typedef unsigned __int128 Uint128;

// The leading digits of mantissa * 2^-shift (0 < shift <= 120) in 128-bit
// integer arithmetic: `count` significant digits, then a final '1' standing
// for any non-zero remainder, which is all that rounding to fewer digits needs.
DecimalDigits LeadingDecimal(std::uint64_t mantissa, int shift, std::size_t count)
{
    const Uint128 mask = (Uint128{1} << shift) - 1;
    const std::uint64_t integer = shift < 64 ? mantissa >> shift : 0;
    Uint128 fraction = Uint128{mantissa} & mask;
    DecimalDigits d;
    if (integer != 0) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, integer);
        d.digits.assign(buf, res.ptr);
    }
    d.pointPosition = static_cast<int>(d.digits.size());
    while (fraction != 0 && d.digits.size() < count) {
        fraction *= 10;
        const auto digit = static_cast<char>('0' + static_cast<int>(fraction >> shift));
        fraction &= mask;
        if (d.digits.empty() && digit == '0')
            --d.pointPosition; // leading zero after the point
        else
            d.digits += digit;
    }
    if (fraction != 0)
        d.digits += '1';
    const auto lastNonZero = d.digits.find_last_not_of('0');
    d.digits.erase(lastNonZero + 1);
    return d;
}

DecimalDigits ExactDecimal(long double magnitude)
{
    if (magnitude == 0)
        return {"0", 1};
    int exp2 = 0;
    const long double fraction = std::frexp(magnitude, &exp2); // magnitude = fraction * 2^exp2
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int binaryExponent = exp2 - 64; // magnitude = mantissa * 2^binaryExponent, exactly
    // Moderate values: only the digits that rounding to 18 significant digits
    // looks at, without big-number arithmetic.
    if (binaryExponent < 0 && binaryExponent >= -120)
        return LeadingDecimal(mantissa, -binaryExponent, 19);
    BigDecimal n(mantissa);
    int decimalsAfterPoint = 0;
    if (binaryExponent >= 0) {
        n.multiplyByPower(2, 1u << 29, 29, binaryExponent);
    } else {
        // m * 2^-k = m * 5^k / 10^k
        n.multiplyByPower(5, 1220703125u, 13, -binaryExponent);
        decimalsAfterPoint = -binaryExponent;
    }
    DecimalDigits d{n.digits(), 0};
    d.pointPosition = static_cast<int>(d.digits.size()) - decimalsAfterPoint;
    const auto lastNonZero = d.digits.find_last_not_of('0');
    d.digits.erase(lastNonZero + 1);
    return d;
}

// Adds one unit in the last place of a digit string; true when it grew a digit.
bool IncrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Rounds to `significant` digits, to nearest with ties to even.
void RoundSignificantHalfEven(DecimalDigits &d, std::size_t significant)
{
    if (d.digits.size() <= significant)
        return;
    const char first = d.digits[significant];
    const bool beyondHalf = d.digits.find_first_not_of('0', significant + 1) != std::string::npos;
    std::string kept = d.digits.substr(0, significant);
    const bool odd = (kept.back() - '0') % 2 != 0;
    const bool up = first > '5' || (first == '5' && (beyondHalf || odd));
    if (up && IncrementDigits(kept))
        ++d.pointPosition;
    d.digits = kept;
}

// --- the shortcut for ratios -----------------------------------------------

constexpr std::uint64_t kPowersOfTen[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// The magnitude times 100, rounded as FormatQTRatio rounds, for magnitudes in
// [2^-6, 2^49): with value = mantissa / 2^shift and P digits before the point,
// mantissa * 10^(18-P) / 2^shift holds the 18 leading digits and fits 128
// bits (10^(18-P) <= 10^19). False outside that range.
bool HundredthsByShortcut(long double magnitude, std::uint64_t &hundredths)
{
    std::uint64_t mantissa = 0;
    std::uint16_t exponentField = 0;
    std::memcpy(&mantissa, &magnitude, sizeof mantissa);
    std::memcpy(&exponentField, reinterpret_cast<const char *>(&magnitude) + 8,
                sizeof exponentField);
    const int e = static_cast<int>(exponentField & 0x7FFF) - 16383; // magnitude in [2^e, 2^(e+1))
    if (e < -6 || e > 48)
        return false;
    const int shift = 63 - e;
    const Uint128 mask = (Uint128{1} << shift) - 1;
    // log10 of the magnitude lies in [e, e+1) * log10(2): P is one of two.
    int digitsBeforePoint = (((e + 1) * 78913) >> 18) + 1;
    Uint128 scaled = Uint128{mantissa} * kPowersOfTen[18 - digitsBeforePoint];
    std::uint64_t q = static_cast<std::uint64_t>(scaled >> shift);
    if (q < kPowersOfTen[17]) {
        --digitsBeforePoint;
        scaled = Uint128{mantissa} * kPowersOfTen[18 - digitsBeforePoint];
        q = static_cast<std::uint64_t>(scaled >> shift);
    }
    // 18 significant digits, ties to even.
    const Uint128 rest = scaled & mask;
    const Uint128 half = Uint128{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0))
        ++q;
    // Cut after the second decimal, half up on the first dropped digit.
    // One division by a variable power of ten; the rest by the constant 10.
    const std::uint64_t thousandths = q / kPowersOfTen[15 - digitsBeforePoint];
    hundredths = thousandths / 10 + (thousandths % 10 >= 5);
    return true;
}

} // namespace

namespace detail {

char *PutQTValueGeneral(char *out, double value, char decimalSeparator)
{
    if (value == 0) {
        *out = '0'; // negative zero too: no sign
        return out + 1;
    }
    // 15 significant digits, a sign, a point and an exponent: 22 characters at most.
    const auto res = std::to_chars(out, out + kQTTextRoom, value, std::chars_format::general, 15);
    for (char *p = out; p != res.ptr; ++p) {
        if (*p == '.')
            *p = decimalSeparator;
    }
    return res.ptr;
}

namespace {

// A ratio's text from its magnitude in hundredths.
char *PutHundredths(char *out, std::uint64_t hundredths, bool negative, char decimalSeparator)
{
    char buf[kQTTextRoom];
    char *end = buf + sizeof buf;
    char *p = end;
    *--p = static_cast<char>('0' + hundredths % 10);
    *--p = static_cast<char>('0' + hundredths / 10 % 10);
    *--p = decimalSeparator;
    std::uint64_t integer = hundredths / 100;
    do {
        *--p = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    if (negative && hundredths != 0)
        *--p = '-';
    std::memcpy(out, p, static_cast<std::size_t>(end - p));
    return out + (end - p);
}

} // namespace

char *PutQTRatio(char *out, long double value, char decimalSeparator)
{
    std::uint64_t hundredths = 0;
    if (HundredthsByShortcut(std::fabs(value), hundredths))
        return PutHundredths(out, hundredths, std::signbit(value), decimalSeparator);
    const std::string text = FormatQTRatioExact(value, decimalSeparator);
    const std::size_t length = std::min(text.size(), kQTTextRoom - 1);
    std::memcpy(out, text.data(), length);
    return out + length;
}

void WriteQTRatio(std::string &out, long double value, char decimalSeparator)
{
    std::uint64_t hundredths = 0;
    if (HundredthsByShortcut(std::fabs(value), hundredths)) {
        char buf[kQTTextRoom];
        const char *end = PutHundredths(buf, hundredths, std::signbit(value), decimalSeparator);
        AssignText(out, buf, static_cast<std::size_t>(end - buf));
        return;
    }
    // The window shows any ratio whole, however long.
    const std::string text = FormatQTRatioExact(value, decimalSeparator);
    AssignText(out, text.data(), text.size());
}

std::string FormatQTRatioExact(long double value, char decimalSeparator)
{
    if (!std::isfinite(value)) {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, res.ptr);
    }
    const bool negative = std::signbit(value);
    DecimalDigits d = ExactDecimal(std::fabs(value));
    RoundSignificantHalfEven(d, 18);

    const auto digitAt = [&d](int i) -> char {
        return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] : '0';
    };
    // Integer part and two decimals, then half up on the first dropped digit.
    std::string kept;
    for (int i = 0; i < d.pointPosition; ++i)
        kept += digitAt(i);
    if (kept.empty())
        kept = "0";
    kept += digitAt(d.pointPosition);
    kept += digitAt(d.pointPosition + 1);
    if (digitAt(d.pointPosition + 2) >= '5')
        IncrementDigits(kept);

    std::string out;
    if (negative && kept.find_first_not_of('0') != std::string::npos)
        out += '-';
    out.append(kept, 0, kept.size() - 2);
    out += decimalSeparator;
    out.append(kept, kept.size() - 2, 2);
    return out;
}

} // namespace detail

std::string FormatQTValue(double value, char decimalSeparator)
{
    std::string text;
    detail::WriteQTValue(text, value, decimalSeparator);
    return text;
}

std::string FormatQTRatio(long double value, char decimalSeparator)
{
    std::string text;
    detail::WriteQTRatio(text, value, decimalSeparator);
    return text;
}

} // namespace tolvenar::calc
