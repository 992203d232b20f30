// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The formulas of a QT run, written once and instantiated with a math policy:
// CalculateQT uses the inline extended-precision functions of ExtendedMath.h;
// the tests instantiate the same code with the C library's functions and
// require identical results and texts. Internal to the calc layer.
//
// A policy provides, all on long double: Exp, Ln, Log10, and the finishing
// steps Truncate (toward zero, keeps the sign of zero) and RoundHalfEven,
// both returning the double that is stored.

#include "calc/QTCalculation.h"
#include "calc/detail/TextShortcuts.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tolvenar::calc::detail {

struct SexConstants
{
    long double adamsA;
    long double adamsB;
    long double ashmanK;
    long double bazettK;
    long double shipleyK;
};

// Every intermediate is an x87 extended value; the literals carry the L
// suffix so that each constant is the extended value nearest to its decimal
// form, not a widened double (0.1536L != (long double)0.1536).
inline constexpr SexConstants kMale{0.1536L, 246.2L, 380, 370, 397};
inline constexpr SexConstants kFemale{0.1259L, 278.9L, 390, 400, 415};

// The fields written from a stored result, in output order; the sex group
// apart, since a run may leave it as it was.
inline constexpr std::pair<QTField, double TQTResults::*> kResultTexts[] = {
    {QTField::EditDISPERSION, &TQTResults::DISPERSION},
    {QTField::EDITBAZETT, &TQTResults::BAZETT},
    {QTField::EDITFRIDERICIA, &TQTResults::FRIDERICIA},
    {QTField::EDITHODGES, &TQTResults::HODGES},
    {QTField::EDITKARJALAINEN, &TQTResults::KARJALAINEN},
    {QTField::EDITRAUTAHARJU, &TQTResults::RAUTAHARJU},
    {QTField::EDITSAGIE, &TQTResults::SAGIE},
    {QTField::EditTABO, &TQTResults::TABO},
    {QTField::EditVANDEWATER, &TQTResults::VANDEWATER},
    {QTField::EditLECOCQ, &TQTResults::LECOCQ},
    {QTField::EditLJUNG, &TQTResults::LJUNG},
    {QTField::EditSARMA, &TQTResults::SARMA},
    {QTField::EditSCHLAMOWITZ, &TQTResults::SCHLAMOWITZ},
    {QTField::EditSIMONSON, &TQTResults::SIMONSON},
    {QTField::EditMALIK, &TQTResults::MALIK},
    {QTField::EditBOUDOLAS, &TQTResults::BOUDOLAS},
    {QTField::EditMAYEDA, &TQTResults::MAYEDA},
    {QTField::EditKAWATAKI, &TQTResults::KAWATAKI},
    {QTField::EditYOSHINAGA, &TQTResults::YOSHINAGA},
    {QTField::EditARROWOOD, &TQTResults::ARROWOOD},
    {QTField::EditRICKARDS, &TQTResults::RICKARDS},
    {QTField::EditKLINGFIELD, &TQTResults::KLINGFIELD},
    {QTField::EditWOHLFART, &TQTResults::WOHLFART},
    {QTField::EditCOBOS, &TQTResults::COBOS},
    {QTField::EditKOVACS, &TQTResults::KOVACS},
    {QTField::EditLARSEN, &TQTResults::LARSEN},
    {QTField::EditTODT, &TQTResults::TODT},
    {QTField::EditFRIDERICIA2, &TQTResults::FRIDERICIA2},
    {QTField::EditSCHLAMOWITZ2, &TQTResults::SCHLAMOWITZ2},
    {QTField::EditAKHRAS2, &TQTResults::AKHRAS2},
    {QTField::EditLJUNG2, &TQTResults::LJUNG2},
    {QTField::EditRAUTAHARJU2, &TQTResults::RAUTAHARJU2},
};
inline constexpr std::pair<QTField, double TQTResults::*> kSexGroupTexts[] = {
    {QTField::EditADAMS, &TQTResults::ADAMS},       {QTField::EditADAMS2, &TQTResults::ADAMS2},
    {QTField::EditASHMAN2, &TQTResults::ASHMAN2},   {QTField::EditBAZETT2, &TQTResults::BAZETT2},
    {QTField::EditSHIPLEY2, &TQTResults::SHIPLEY2},
};

// Where each field's text comes from, in field order.
enum class TextSource : unsigned char
{
    ShownRr, // RR truncated to whole ms
    Result,  // a stored result
    MaxCor,  // QT max / Fridericia
    QtIndex, // QT max / predicted Rautaharju
};
struct FieldText
{
    TextSource source;
    double TQTResults::*result; // for TextSource::Result
};
inline constexpr std::array<FieldText, QTFieldCount> kFieldTexts = [] {
    std::array<FieldText, QTFieldCount> texts{};
    for (const auto &[field, result] : kResultTexts)
        texts[static_cast<std::size_t>(field)] = {TextSource::Result, result};
    for (const auto &[field, result] : kSexGroupTexts)
        texts[static_cast<std::size_t>(field)] = {TextSource::Result, result};
    texts[static_cast<std::size_t>(QTField::EDITINTERVALLE)] = {TextSource::ShownRr, nullptr};
    texts[static_cast<std::size_t>(QTField::EditMAXCOR)] = {TextSource::MaxCor, nullptr};
    texts[static_cast<std::size_t>(QTField::EditQTINDEX)] = {TextSource::QtIndex, nullptr};
    return texts;
}();

// What the texts need beyond the stored results.
struct RunTextValues
{
    double shownRr;
    long double maxCor;
    long double qtIndex;
};

// The costly terms of a run that depend on the heart rate alone: the powers
// of RR, the exponentials and logarithms, and the divisions by RR or the
// rate. Each is the extended value the formula's own grouping gives at that
// point, kept whole, so that a run finished from stored terms has the digits
// of one worked out in a single pass. The terms of one multiplication and
// addition stay with the run: storing them costs more than they do.
struct RateTerms
{
    double intervalle; // RR, which the extended value of rr widens exactly
    double shownRr;
    long double sqrtRr;
    long double boudolasPower, fridericiaPower, kawatakiPower, malikPower, mayedaPower, taboPower,
        yoshinagaPower;
    long double arrowoodTerm, karjalainenDivisor, kovacsTerm, lecocqTerm, rautaharjuTerm, sarmaTerm;
    double AKHRAS2, FRIDERICIA2, LJUNG2, RAUTAHARJU2, SCHLAMOWITZ2;
};

// The sex group's terms at one rate for one sex: ADAMS's and the predicted
// values.
struct SexTerms
{
    long double adamsTerm;
    double ADAMS2, ASHMAN2, BAZETT2, SHIPLEY2;
};

template <class Math> SexTerms SexTermsOf(const SexConstants &c, const RateTerms &t)
{
    const long double rr = t.intervalle;
    SexTerms s;
    s.adamsTerm = (1000 - rr) * c.adamsA;
    s.ADAMS2 = Math::Truncate((c.adamsA * rr) + c.adamsB);
    s.ASHMAN2 = Math::Truncate(Math::Log10(((rr / 1000) + 0.07L) * 10) * c.ashmanK);
    s.BAZETT2 = Math::Truncate(t.sqrtRr * c.bazettK);
    s.SHIPLEY2 = Math::Truncate(t.sqrtRr * c.shipleyK);
    return s;
}

// The sex tests: 0 male, 1 female, -1 any other text (no selection), which
// leaves the group as it was.
inline int SexIndexOf(std::string_view sex)
{
    if (sex == "Masculin")
        return 0;
    return sex == "F\u00e9minin" ? 1 : -1;
}

inline const SexConstants &SexConstantsOf(int sexIndex)
{
    return sexIndex == 0 ? kMale : kFemale;
}

// What a batch keeps for each heart rate: its terms, and each sex's.
struct RateEntry
{
    RateTerms terms;
    SexTerms sexes[2]; // male, female
};

// The terms of heart rate `frequence` (an integer of the input domain). The
// formulas run without a call between them, which on the x87 stack would
// spill and reload each live value.
template <class Math> RateTerms RateTermsOf(double frequence)
{
    using ld = long double;
    RateTerms t;
    const ld hr = frequence;
    t.intervalle = static_cast<double>(60000 / hr);
    t.shownRr = Math::Truncate(t.intervalle);
    const ld rr = t.intervalle;

    // pow(b, p) is exp(p * ln b), each step rounded to extended: ln 1 = 0 and
    // exp 0 = 1 exactly, which the 60 beats/min results rest on. The seven
    // powers of RR/1000 share one ln, evaluated identically each time.
    const ld lnRr = Math::Ln(rr / 1000);
    const auto powRr = [lnRr](ld exponent) { return Math::Exp(exponent * lnRr); };
    const auto truncate = [](ld v) { return Math::Truncate(v); };

    // The square root shared by Bazett and the predicted Bazett and Shipley
    // values: one evaluation, correctly rounded, gives the same digits.
    const ld sqrtRr = std::sqrt(rr / 1000);
    t.sqrtRr = sqrtRr;

    t.AKHRAS2 = truncate(522 - (1.87L * hr));
    t.arrowoodTerm = 492 * Math::Exp(-0.008L * hr);
    t.boudolasPower = powRr(0.398L);
    t.fridericiaPower = powRr(0.33L);
    t.FRIDERICIA2 = truncate(Math::Exp(0.33L * Math::Ln(rr / 10)) * 82.2L);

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
    t.karjalainenDivisor = (k * rr) + c;

    t.kawatakiPower = powRr(0.25L);
    t.kovacsTerm = (120 / rr) * 1000;
    t.lecocqTerm = 704 * Math::Exp((-3.7L * rr) / 1000);
    t.LJUNG2 = truncate((0.2L * rr) + 180);
    t.malikPower = powRr(0.37L);
    t.mayedaPower = powRr(0.604L);
    t.rautaharjuTerm = 410 - (656 / ((hr / 100) + 1));
    t.RAUTAHARJU2 = truncate(656 / ((hr / 100) + 1));
    t.sarmaTerm = 44.6L * (1 - Math::Exp((1 - (rr / 1000)) * 2.7L));
    t.SCHLAMOWITZ2 = truncate((0.205L * rr) + 167);
    t.taboPower = powRr(0.3879L);
    t.yoshinagaPower = powRr(0.31L);
    return t;
}

// A run finished from its rate's terms and, when it has a sex, that sex's:
// every value, then what the texts need. Only the two ratios read earlier
// results, and they come after them.
template <class Math>
RunTextValues ComputeQTWith(const RateTerms &t, const SexTerms *sexTerms, const TQTMeasures &m,
                            TQTResults &r)
{
    using ld = long double;
    const ld hr = m.FREQUENCE;
    const ld rr = t.intervalle;
    const ld qtMax = m.MAXIMAL;
    const ld qtMin = m.MINIMAL;
    const auto truncate = [](ld v) { return Math::Truncate(v); };

    r.INTERVALLE = t.intervalle;
    r.DISPERSION = static_cast<double>(qtMax - qtMin);

    if (sexTerms != nullptr) {
        r.ADAMS = truncate(sexTerms->adamsTerm + qtMax);
        r.ADAMS2 = sexTerms->ADAMS2;
        r.ASHMAN2 = sexTerms->ASHMAN2;
        r.BAZETT2 = sexTerms->BAZETT2;
        r.SHIPLEY2 = sexTerms->SHIPLEY2;
    }

    r.AKHRAS2 = t.AKHRAS2;
    r.ARROWOOD = Math::RoundHalfEven((qtMax + 304) - t.arrowoodTerm);
    r.BAZETT = truncate(qtMax / t.sqrtRr);
    r.BOUDOLAS = truncate(qtMax / t.boudolasPower);
    r.COBOS = truncate((qtMax / ((1000 + rr) / 2)) * 1000);
    r.FRIDERICIA = truncate(qtMax / t.fridericiaPower);
    const ld maxCor = qtMax / static_cast<ld>(r.FRIDERICIA);
    r.FRIDERICIA2 = t.FRIDERICIA2;
    r.HODGES = truncate(((hr - 60) * 1.75L) + qtMax);
    r.KARJALAINEN = truncate((392 * qtMax) / t.karjalainenDivisor);
    r.KAWATAKI = truncate(qtMax / t.kawatakiPower);
    r.KLINGFIELD = truncate(((hr - 60) * 1.32L) + qtMax);
    r.KOVACS = truncate(t.kovacsTerm + (qtMax - 120));
    r.LARSEN = truncate(((1 - (rr / 1000)) * 125) + qtMax);
    r.LECOCQ = truncate(t.lecocqTerm + (qtMax - 17));
    r.LJUNG = truncate(((1000 - rr) * 0.2L) + qtMax);
    r.LJUNG2 = t.LJUNG2;
    r.MALIK = truncate(qtMax / t.malikPower);
    r.MAYEDA = truncate(qtMax / t.mayedaPower);
    r.RAUTAHARJU = truncate(t.rautaharjuTerm + qtMax);
    r.RAUTAHARJU2 = t.RAUTAHARJU2;
    const ld qtIndex = qtMax / static_cast<ld>(r.RAUTAHARJU2);
    r.RICKARDS = truncate(((hr - 60) * 1.87L) + qtMax);
    r.SAGIE = truncate(((1000 - rr) * 0.154L) + qtMax);
    r.SARMA = truncate(qtMax - t.sarmaTerm);
    r.SCHLAMOWITZ = truncate(((1000 - rr) * 0.205L) + qtMax);
    r.SCHLAMOWITZ2 = t.SCHLAMOWITZ2;
    r.SIMONSON = truncate(((1000 - rr) * 0.14L) + qtMax);
    r.TABO = truncate(qtMax / t.taboPower);
    r.TODT = truncate(((1000 - rr) * 0.1L) + qtMax);
    r.VANDEWATER = truncate(qtMax - ((rr - 1000) * 0.087L));
    r.WOHLFART = truncate(((hr - 60) * 1.23L) + qtMax);
    r.YOSHINAGA = truncate(qtMax / t.yoshinagaPower);

    return {t.shownRr, maxCor, qtIndex};
}

template <class Math> RunTextValues ComputeQTWith(const TQTMeasures &m, TQTResults &r)
{
    const RateTerms t = RateTermsOf<Math>(m.FREQUENCE);
    const int sex = SexIndexOf(m.SEX);
    if (sex < 0)
        return ComputeQTWith<Math>(t, nullptr, m, r);
    const SexTerms sexTerms = SexTermsOf<Math>(SexConstantsOf(sex), t);
    return ComputeQTWith<Math>(t, &sexTerms, m, r);
}

// A run's 40 texts side by side in `line`, from its values.
inline void PutRunTexts(const RunTextValues &v, const TQTResults &r, TQTTextLine &line,
                        char decimalSeparator, char separator)
{
    char *const first = line.chars.data();
    char *p = first;
    std::uint64_t fractional = 0;
    // Every value but the dispersion is a Truncate or a RoundHalfEven: whole
    // or not finite, so that only its range decides the form of its text.
    constexpr auto kDispersion = static_cast<std::size_t>(QTField::EditDISPERSION);
    const auto value = [&](double x, std::size_t f) {
        if (f == kDispersion ? IsWholeText(x) : std::fabs(x) < 1e15)
            return PutWholeText(p, static_cast<long long>(x));
        fractional |= std::uint64_t{1} << f;
        return PutQTValueGeneral(p, x, decimalSeparator);
    };
    for (std::size_t f = 0; f < kFieldTexts.size(); ++f) {
        line.start[f] = static_cast<std::uint16_t>(p - first);
        const FieldText &text = kFieldTexts[f];
        switch (text.source) {
        case TextSource::ShownRr:
            p = value(v.shownRr, f);
            break;
        case TextSource::Result:
            p = value(r.*text.result, f);
            break;
        case TextSource::MaxCor:
            fractional |= std::uint64_t{1} << f;
            p = PutQTRatio(p, v.maxCor, decimalSeparator);
            break;
        case TextSource::QtIndex:
            fractional |= std::uint64_t{1} << f;
            p = PutQTRatio(p, v.qtIndex, decimalSeparator);
            break;
        }
        *p++ = separator;
    }
    line.fractional = fractional;
    line.start[QTFieldCount] = static_cast<std::uint16_t>(p - first);
}

// One run, its 40 texts side by side in `line`.
template <class Math>
void CalculateQTWith(const TQTMeasures &m, TQTResults &r, TQTTextLine &line, char decimalSeparator,
                     char separator)
{
    PutRunTexts(ComputeQTWith<Math>(m, r), r, line, decimalSeparator, separator);
}

// One run, its texts written over `t`; the sex group only when the run has a sex.
template <class Math>
void CalculateQTWith(const TQTMeasures &m, TQTResults &r, TQTTexts &t, char decimalSeparator)
{
    TQTTextLine line;
    CalculateQTWith<Math>(m, r, line, decimalSeparator, ' ');
    const bool sexKnown = m.SEX == "Masculin" || m.SEX == "F\u00e9minin";
    for (int f = 0; f < QTFieldCount; ++f) {
        const auto field = static_cast<QTField>(f);
        bool inSexGroup = false;
        for (const auto &[groupField, result] : kSexGroupTexts)
            inSexGroup = inSexGroup || groupField == field;
        if (inSexGroup && !sexKnown)
            continue;
        const std::string_view text = line[field];
        AssignText(t[field], text.data(), text.size());
    }
}

} // namespace tolvenar::calc::detail
