#include "QTCalculation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tolvenar::calc {

namespace {

// Every intermediate is an x87 extended value; the literals below carry the L
// suffix so that each constant is the extended value nearest to its decimal
// form, not a widened double (0.1536L != (long double)0.1536).
using ld = long double;

constexpr std::array<std::string_view, QTFieldCount> kComponentNames = {
    "EDITINTERVALLE",  "EditDISPERSION",  "EDITBAZETT",       "EDITFRIDERICIA",
    "EditMAXCOR",      "EDITHODGES",      "EDITKARJALAINEN",  "EDITRAUTAHARJU",
    "EDITSAGIE",       "EditTABO",        "EditVANDEWATER",   "EditADAMS",
    "EditLECOCQ",      "EditLJUNG",       "EditSARMA",        "EditSCHLAMOWITZ",
    "EditSIMONSON",    "EditMALIK",       "EditBOUDOLAS",     "EditMAYEDA",
    "EditKAWATAKI",    "EditYOSHINAGA",   "EditARROWOOD",     "EditRICKARDS",
    "EditKLINGFIELD",  "EditWOHLFART",    "EditCOBOS",        "EditKOVACS",
    "EditLARSEN",      "EditTODT",        "EditADAMS2",       "EditASHMAN2",
    "EditBAZETT2",     "EditFRIDERICIA2", "EditSCHLAMOWITZ2", "EditAKHRAS2",
    "EditLJUNG2",      "EditRAUTAHARJU2", "EditQTINDEX",      "EditSHIPLEY2",
};

char g_decimalSeparator = '.';

// Truncation toward zero that keeps a floating value: -0.37 gives -0.0.
// Adding and removing 1.5 * 2^63, whose extended ulp is 1, rounds to the
// nearest integer; stepping back toward zero then truncates. This spares
// truncl's two control-word switches, which dominated a run's time.
double Truncate(ld v)
{
    constexpr ld kRoundingShift = 0x1.8p63L;
    if (!(std::fabs(v) < 0x1p62L))
        return static_cast<double>(std::trunc(v));
    ld r = (v + kRoundingShift) - kRoundingShift;
    if (v >= 0 && r > v)
        r -= 1;
    else if (v < 0 && r < v)
        r += 1;
    return static_cast<double>(std::copysign(r, v));
}

// Nearest integer, ties to even (the default rounding mode).
double RoundHalfEven(ld v) { return static_cast<double>(std::nearbyint(v)); }

// pow as exp(p * ln b), each step rounded to extended: ln 1 = 0 and exp 0 = 1
// exactly, which the 60 beats/min results rest on.
// The seven corrections with base RR/1000 share one ln, which gives the same
// digits since ln is evaluated identically each time.
ld PowFromLn(ld lnBase, ld exponent)
{
    const ld product = exponent * lnBase;
    return std::exp(product);
}

ld Pow(ld base, ld exponent) { return PowFromLn(std::log(base), exponent); }

struct SexConstants
{
    ld adamsA;
    ld adamsB;
    ld ashmanK;
    ld bazettK;
    ld shipleyK;
};

constexpr SexConstants kMale{0.1536L, 246.2L, 380, 370, 397};
constexpr SexConstants kFemale{0.1259L, 278.9L, 390, 400, 415};

void CalculateSexGroup(const SexConstants &c, ld rr, ld qtMax, TQTResults &r, TQTTexts &t)
{
    r.ADAMS = Truncate(((1000 - rr) * c.adamsA) + qtMax);
    t[QTField::EditADAMS] = FormatQTValue(r.ADAMS);
    r.ADAMS2 = Truncate((c.adamsA * rr) + c.adamsB);
    t[QTField::EditADAMS2] = FormatQTValue(r.ADAMS2);
    r.ASHMAN2 = Truncate(std::log10(((rr / 1000) + 0.07L) * 10) * c.ashmanK);
    t[QTField::EditASHMAN2] = FormatQTValue(r.ASHMAN2);
    r.BAZETT2 = Truncate(std::sqrt(rr / 1000) * c.bazettK);
    t[QTField::EditBAZETT2] = FormatQTValue(r.BAZETT2);
    r.SHIPLEY2 = Truncate(std::sqrt(rr / 1000) * c.shipleyK);
    t[QTField::EditSHIPLEY2] = FormatQTValue(r.SHIPLEY2);
}

// --- exact decimal expansion of a long double, for the ratio texts ---------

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

DecimalDigits ExactDecimal(ld magnitude)
{
    if (magnitude == 0)
        return {"0", 1};
    int exp2 = 0;
    const ld fraction = std::frexp(magnitude, &exp2); // magnitude = fraction * 2^exp2
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int binaryExponent = exp2 - 64; // magnitude = mantissa * 2^binaryExponent, exactly
    // Ratios and other moderate values: only the digits that rounding to 18
    // significant digits looks at, without big-number arithmetic.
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

} // namespace

std::string_view ComponentName(QTField field) { return kComponentNames[static_cast<int>(field)]; }

std::optional<QTField> FieldByComponentName(std::string_view name)
{
    for (int i = 0; i < QTFieldCount; ++i) {
        if (kComponentNames[i] == name)
            return static_cast<QTField>(i);
    }
    return std::nullopt;
}

const std::string &TQTTexts::at(std::string_view componentName) const
{
    const auto field = FieldByComponentName(componentName);
    if (!field)
        throw std::out_of_range("unknown component name: " + std::string(componentName));
    return (*this)[*field];
}

void CalculateQT(const TQTMeasures &m, TQTResults &r, TQTTexts &t)
{
    const ld hr = m.FREQUENCE;
    const ld qtMax = m.MAXIMAL;
    const ld qtMin = m.MINIMAL;

    r.INTERVALLE = static_cast<double>(60000 / hr);
    t[QTField::EDITINTERVALLE] = FormatQTValue(Truncate(r.INTERVALLE));
    const ld rr = r.INTERVALLE;

    const ld lnRr = std::log(rr / 1000); // shared by the seven powers of RR/1000

    r.DISPERSION = static_cast<double>(qtMax - qtMin);
    t[QTField::EditDISPERSION] = FormatQTValue(r.DISPERSION);

    // Two separate tests: any other text (no selection) leaves the group as it was.
    if (m.SEX == "Masculin")
        CalculateSexGroup(kMale, rr, qtMax, r, t);
    if (m.SEX == "F\u00e9minin")
        CalculateSexGroup(kFemale, rr, qtMax, r, t);

    const auto set = [&t](double &field, QTField text, double value) {
        field = value;
        t[text] = FormatQTValue(value);
    };

    set(r.AKHRAS2, QTField::EditAKHRAS2, Truncate(522 - (1.87L * hr)));
    set(r.ARROWOOD, QTField::EditARROWOOD,
        RoundHalfEven((qtMax + 304) - (492 * std::exp(-0.008L * hr))));
    set(r.BAZETT, QTField::EDITBAZETT, Truncate(qtMax / std::sqrt(rr / 1000)));
    set(r.BOUDOLAS, QTField::EditBOUDOLAS, Truncate(qtMax / PowFromLn(lnRr, 0.398L)));
    set(r.COBOS, QTField::EditCOBOS, Truncate((qtMax / ((1000 + rr) / 2)) * 1000));
    set(r.FRIDERICIA, QTField::EDITFRIDERICIA, Truncate(qtMax / PowFromLn(lnRr, 0.33L)));
    t[QTField::EditMAXCOR] = FormatQTRatio(qtMax / static_cast<ld>(r.FRIDERICIA));
    set(r.FRIDERICIA2, QTField::EditFRIDERICIA2, Truncate(Pow(rr / 10, 0.33L) * 82.2L));
    set(r.HODGES, QTField::EDITHODGES, Truncate(((hr - 60) * 1.75L) + qtMax));

    // Three overriding tests, as the bands were first written.
    ld k = 0;
    ld c = 0;
    if (hr < 60) {
        k = 0.116L;
        c = 277;
    }
    if (hr > 59) {
        k = 0.156L;
        c = 236;
    }
    if (hr > 100) {
        k = 0.384L;
        c = 99;
    }
    set(r.KARJALAINEN, QTField::EDITKARJALAINEN, Truncate((392 * qtMax) / ((k * rr) + c)));

    set(r.KAWATAKI, QTField::EditKAWATAKI, Truncate(qtMax / PowFromLn(lnRr, 0.25L)));
    set(r.KLINGFIELD, QTField::EditKLINGFIELD, Truncate(((hr - 60) * 1.32L) + qtMax));
    set(r.KOVACS, QTField::EditKOVACS, Truncate(((120 / rr) * 1000) + (qtMax - 120)));
    set(r.LARSEN, QTField::EditLARSEN, Truncate(((1 - (rr / 1000)) * 125) + qtMax));
    set(r.LECOCQ, QTField::EditLECOCQ,
        Truncate((704 * std::exp((-3.7L * rr) / 1000)) + (qtMax - 17)));
    set(r.LJUNG, QTField::EditLJUNG, Truncate(((1000 - rr) * 0.2L) + qtMax));
    set(r.LJUNG2, QTField::EditLJUNG2, Truncate((0.2L * rr) + 180));
    set(r.MALIK, QTField::EditMALIK, Truncate(qtMax / PowFromLn(lnRr, 0.37L)));
    set(r.MAYEDA, QTField::EditMAYEDA, Truncate(qtMax / PowFromLn(lnRr, 0.604L)));
    set(r.RAUTAHARJU, QTField::EDITRAUTAHARJU,
        Truncate((410 - (656 / ((hr / 100) + 1))) + qtMax));
    set(r.RAUTAHARJU2, QTField::EditRAUTAHARJU2, Truncate(656 / ((hr / 100) + 1)));
    t[QTField::EditQTINDEX] = FormatQTRatio(qtMax / static_cast<ld>(r.RAUTAHARJU2));
    set(r.RICKARDS, QTField::EditRICKARDS, Truncate(((hr - 60) * 1.87L) + qtMax));
    set(r.SAGIE, QTField::EDITSAGIE, Truncate(((1000 - rr) * 0.154L) + qtMax));
    set(r.SARMA, QTField::EditSARMA,
        Truncate(qtMax - (44.6L * (1 - std::exp((1 - (rr / 1000)) * 2.7L)))));
    set(r.SCHLAMOWITZ, QTField::EditSCHLAMOWITZ, Truncate(((1000 - rr) * 0.205L) + qtMax));
    set(r.SCHLAMOWITZ2, QTField::EditSCHLAMOWITZ2, Truncate((0.205L * rr) + 167));
    set(r.SIMONSON, QTField::EditSIMONSON, Truncate(((1000 - rr) * 0.14L) + qtMax));
    set(r.TABO, QTField::EditTABO, Truncate(qtMax / PowFromLn(lnRr, 0.3879L)));
    set(r.TODT, QTField::EditTODT, Truncate(((1000 - rr) * 0.1L) + qtMax));
    set(r.VANDEWATER, QTField::EditVANDEWATER, Truncate(qtMax - ((rr - 1000) * 0.087L)));
    set(r.WOHLFART, QTField::EditWOHLFART, Truncate(((hr - 60) * 1.23L) + qtMax));
    set(r.YOSHINAGA, QTField::EditYOSHINAGA, Truncate(qtMax / PowFromLn(lnRr, 0.31L)));
}

std::string FormatQTValue(double value)
{
    if (value == 0)
        return "0"; // also negative zero: no sign
    char buf[64];
    std::to_chars_result res{};
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    } else {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    }
    std::string s(buf, res.ptr);
    for (auto &ch : s) {
        if (ch == '.')
            ch = g_decimalSeparator;
    }
    return s;
}

std::string FormatQTRatio(long double value)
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
    out += g_decimalSeparator;
    out.append(kept, kept.size() - 2, 2);
    return out;
}

char DecimalSeparator() { return g_decimalSeparator; }

void SetDecimalSeparator(char separator) { g_decimalSeparator = separator; }

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' n'est pas une valeur enti\u00e8re correcte")
{
}

int ParseMeasure(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || (digits.size() != text.size() && digits.front() == '-'))
        throw ConversionError(text);
    int value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        throw ConversionError(text);
    return value;
}

} // namespace tolvenar::calc
