#pragma once

// The formulas of a QT run, written once and instantiated with a math policy:
// CalculateQT uses the inline extended-precision functions of ExtendedMath.h;
// the tests instantiate the same code with the C library's functions and
// require identical results and texts. Internal to the calc layer.
//
// A policy provides, all on long double: Exp, Ln, Log10, and the finishing
// steps Truncate (toward zero, keeps the sign of zero) and RoundHalfEven,
// both returning the double that is stored.

#include "QTCalculation.h"

#include <cmath>
#include <string>

namespace tolvenar::calc::detail {

// The texts of FormatQTValue and FormatQTRatio, written over an existing
// string (no temporary, no allocation once the string has room).
void WriteQTValue(std::string &out, double value);
void WriteQTRatio(std::string &out, long double value);

// FormatQTRatio's text through exact big-number decimal expansion, for any
// finite value: the reference for WriteQTRatio's shortcut.
std::string FormatQTRatioExact(long double value);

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

template <class Math>
void CalculateSexGroup(const SexConstants &c, long double rr, long double qtMax, TQTResults &r,
                       TQTTexts &t)
{
    r.ADAMS = Math::Truncate(((1000 - rr) * c.adamsA) + qtMax);
    WriteQTValue(t[QTField::EditADAMS], r.ADAMS);
    r.ADAMS2 = Math::Truncate((c.adamsA * rr) + c.adamsB);
    WriteQTValue(t[QTField::EditADAMS2], r.ADAMS2);
    r.ASHMAN2 = Math::Truncate(Math::Log10(((rr / 1000) + 0.07L) * 10) * c.ashmanK);
    WriteQTValue(t[QTField::EditASHMAN2], r.ASHMAN2);
    r.BAZETT2 = Math::Truncate(std::sqrt(rr / 1000) * c.bazettK);
    WriteQTValue(t[QTField::EditBAZETT2], r.BAZETT2);
    r.SHIPLEY2 = Math::Truncate(std::sqrt(rr / 1000) * c.shipleyK);
    WriteQTValue(t[QTField::EditSHIPLEY2], r.SHIPLEY2);
}

template <class Math> void CalculateQTWith(const TQTMeasures &m, TQTResults &r, TQTTexts &t)
{
    using ld = long double;
    const ld hr = m.FREQUENCE;
    const ld qtMax = m.MAXIMAL;
    const ld qtMin = m.MINIMAL;

    r.INTERVALLE = static_cast<double>(60000 / hr);
    WriteQTValue(t[QTField::EDITINTERVALLE], Math::Truncate(r.INTERVALLE));
    const ld rr = r.INTERVALLE;

    // pow(b, p) is exp(p * ln b), each step rounded to extended: ln 1 = 0 and
    // exp 0 = 1 exactly, which the 60 beats/min results rest on. The seven
    // powers of RR/1000 share one ln, evaluated identically each time.
    const ld lnRr = Math::Ln(rr / 1000);
    const auto powRr = [lnRr](ld exponent) { return Math::Exp(exponent * lnRr); };

    r.DISPERSION = static_cast<double>(qtMax - qtMin);
    WriteQTValue(t[QTField::EditDISPERSION], r.DISPERSION);

    // Two separate tests: any other text (no selection) leaves the group as it was.
    if (m.SEX == "Masculin")
        CalculateSexGroup<Math>(kMale, rr, qtMax, r, t);
    if (m.SEX == "F\u00e9minin")
        CalculateSexGroup<Math>(kFemale, rr, qtMax, r, t);

    const auto set = [&t](double &field, QTField text, double value) {
        field = value;
        WriteQTValue(t[text], value);
    };
    const auto truncate = [](ld v) { return Math::Truncate(v); };

    set(r.AKHRAS2, QTField::EditAKHRAS2, truncate(522 - (1.87L * hr)));
    set(r.ARROWOOD, QTField::EditARROWOOD,
        Math::RoundHalfEven((qtMax + 304) - (492 * Math::Exp(-0.008L * hr))));
    set(r.BAZETT, QTField::EDITBAZETT, truncate(qtMax / std::sqrt(rr / 1000)));
    set(r.BOUDOLAS, QTField::EditBOUDOLAS, truncate(qtMax / powRr(0.398L)));
    set(r.COBOS, QTField::EditCOBOS, truncate((qtMax / ((1000 + rr) / 2)) * 1000));
    set(r.FRIDERICIA, QTField::EDITFRIDERICIA, truncate(qtMax / powRr(0.33L)));
    WriteQTRatio(t[QTField::EditMAXCOR], qtMax / static_cast<ld>(r.FRIDERICIA));
    set(r.FRIDERICIA2, QTField::EditFRIDERICIA2,
        truncate(Math::Exp(0.33L * Math::Ln(rr / 10)) * 82.2L));
    set(r.HODGES, QTField::EDITHODGES, truncate(((hr - 60) * 1.75L) + qtMax));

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
    set(r.KARJALAINEN, QTField::EDITKARJALAINEN, truncate((392 * qtMax) / ((k * rr) + c)));

    set(r.KAWATAKI, QTField::EditKAWATAKI, truncate(qtMax / powRr(0.25L)));
    set(r.KLINGFIELD, QTField::EditKLINGFIELD, truncate(((hr - 60) * 1.32L) + qtMax));
    set(r.KOVACS, QTField::EditKOVACS, truncate(((120 / rr) * 1000) + (qtMax - 120)));
    set(r.LARSEN, QTField::EditLARSEN, truncate(((1 - (rr / 1000)) * 125) + qtMax));
    set(r.LECOCQ, QTField::EditLECOCQ,
        truncate((704 * Math::Exp((-3.7L * rr) / 1000)) + (qtMax - 17)));
    set(r.LJUNG, QTField::EditLJUNG, truncate(((1000 - rr) * 0.2L) + qtMax));
    set(r.LJUNG2, QTField::EditLJUNG2, truncate((0.2L * rr) + 180));
    set(r.MALIK, QTField::EditMALIK, truncate(qtMax / powRr(0.37L)));
    set(r.MAYEDA, QTField::EditMAYEDA, truncate(qtMax / powRr(0.604L)));
    set(r.RAUTAHARJU, QTField::EDITRAUTAHARJU, truncate((410 - (656 / ((hr / 100) + 1))) + qtMax));
    set(r.RAUTAHARJU2, QTField::EditRAUTAHARJU2, truncate(656 / ((hr / 100) + 1)));
    WriteQTRatio(t[QTField::EditQTINDEX], qtMax / static_cast<ld>(r.RAUTAHARJU2));
    set(r.RICKARDS, QTField::EditRICKARDS, truncate(((hr - 60) * 1.87L) + qtMax));
    set(r.SAGIE, QTField::EDITSAGIE, truncate(((1000 - rr) * 0.154L) + qtMax));
    set(r.SARMA, QTField::EditSARMA,
        truncate(qtMax - (44.6L * (1 - Math::Exp((1 - (rr / 1000)) * 2.7L)))));
    set(r.SCHLAMOWITZ, QTField::EditSCHLAMOWITZ, truncate(((1000 - rr) * 0.205L) + qtMax));
    set(r.SCHLAMOWITZ2, QTField::EditSCHLAMOWITZ2, truncate((0.205L * rr) + 167));
    set(r.SIMONSON, QTField::EditSIMONSON, truncate(((1000 - rr) * 0.14L) + qtMax));
    set(r.TABO, QTField::EditTABO, truncate(qtMax / powRr(0.3879L)));
    set(r.TODT, QTField::EditTODT, truncate(((1000 - rr) * 0.1L) + qtMax));
    set(r.VANDEWATER, QTField::EditVANDEWATER, truncate(qtMax - ((rr - 1000) * 0.087L)));
    set(r.WOHLFART, QTField::EditWOHLFART, truncate(((hr - 60) * 1.23L) + qtMax));
    set(r.YOSHINAGA, QTField::EditYOSHINAGA, truncate(qtMax / powRr(0.31L)));
}

} // namespace tolvenar::calc::detail
