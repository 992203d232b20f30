// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The QT calculation engine: from sex, heart rate and the longest and shortest
// measured QT, every derived value and the 40 texts the program shows.
//
// The digits clinicians read depend on the numeric model, not only on the
// formulas: every operation is carried out in x87 double-extended precision
// in the grouping the formulas are written in, only the measures, RR and the
// finished results are rounded to doubles, and results are truncated toward
// zero (Arrowood alone rounds). The formulas are in detail/QTEngine.h.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the QT engine needs the x87 80-bit long double (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "the QT engine needs the x87 80-bit long double (15-bit exponent)");

namespace tolvenar::calc {

// The inputs of one run. The three numeric measures are integers held in doubles.
struct TQTMeasures
{
    std::string SEX;      // "Masculin", "Féminin" (UTF-8), or empty when nothing is selected
    double FREQUENCE = 0; // heart rate, beats/min, 10 to 500
    double MAXIMAL = 0;   // longest measured QT, ms, 50 to 1000
    double MINIMAL = 0;   // shortest measured QT, ms, 50 to 1000
};

// Every value a run keeps, in ms. All but INTERVALLE are integral once finished.
struct TQTResults
{
    double INTERVALLE = 0; // RR, 60000 / HR rounded once to a double
    double DISPERSION = 0; // QTmax - QTmin, negative when QTmin > QTmax
    double BAZETT = 0;
    double FRIDERICIA = 0;
    double HODGES = 0;
    double KARJALAINEN = 0;
    double RAUTAHARJU = 0;
    double SAGIE = 0;
    double TABO = 0;
    double VANDEWATER = 0;
    double ADAMS = 0;
    double LECOCQ = 0;
    double LJUNG = 0;
    double SARMA = 0;
    double SCHLAMOWITZ = 0;
    double SIMONSON = 0;
    double MALIK = 0;
    double BOUDOLAS = 0;
    double MAYEDA = 0;
    double KAWATAKI = 0;
    double YOSHINAGA = 0;
    double ARROWOOD = 0;
    double RICKARDS = 0;
    double KLINGFIELD = 0;
    double WOHLFART = 0;
    double COBOS = 0;
    double KOVACS = 0;
    double LARSEN = 0;
    double TODT = 0;
    double ADAMS2 = 0;
    double ASHMAN2 = 0;
    double BAZETT2 = 0;
    double FRIDERICIA2 = 0;
    double SCHLAMOWITZ2 = 0;
    double AKHRAS2 = 0;
    double LJUNG2 = 0;
    double RAUTAHARJU2 = 0;
    double SHIPLEY2 = 0;
};

// The 40 display texts, one per field of the main window, in the order the
// results are listed everywhere (the command-line calculator's output order):
// RR, dispersion, then the formula fields in TQTResults order with each ratio
// right after the value it divides by.
enum class QTField : int
{
    EDITINTERVALLE,
    EditDISPERSION,
    EDITBAZETT,
    EDITFRIDERICIA,
    EditMAXCOR,
    EDITHODGES,
    EDITKARJALAINEN,
    EDITRAUTAHARJU,
    EDITSAGIE,
    EditTABO,
    EditVANDEWATER,
    EditADAMS,
    EditLECOCQ,
    EditLJUNG,
    EditSARMA,
    EditSCHLAMOWITZ,
    EditSIMONSON,
    EditMALIK,
    EditBOUDOLAS,
    EditMAYEDA,
    EditKAWATAKI,
    EditYOSHINAGA,
    EditARROWOOD,
    EditRICKARDS,
    EditKLINGFIELD,
    EditWOHLFART,
    EditCOBOS,
    EditKOVACS,
    EditLARSEN,
    EditTODT,
    EditADAMS2,
    EditASHMAN2,
    EditBAZETT2,
    EditFRIDERICIA2,
    EditSCHLAMOWITZ2,
    EditAKHRAS2,
    EditLJUNG2,
    EditRAUTAHARJU2,
    EditQTINDEX,
    EditSHIPLEY2,
};
inline constexpr int QTFieldCount = 40;

// The component name of a field ("EDITBAZETT", "EditADAMS2", ...).
std::string_view ComponentName(QTField field);
// The field of a component name, exact match; nullopt for any other name.
std::optional<QTField> FieldByComponentName(std::string_view name);

// The 40 texts keyed by component name. Empty until first written.
class TQTTexts
{
public:
    std::string &operator[](QTField f) { return m_texts[static_cast<int>(f)]; }
    const std::string &operator[](QTField f) const { return m_texts[static_cast<int>(f)]; }
    // Look-up by component name; throws std::out_of_range for an unknown name.
    const std::string &at(std::string_view componentName) const;

private:
    std::array<std::string, QTFieldCount> m_texts;
};

// The 40 texts of one run side by side in field order, each followed by a
// separator byte, for writers of many runs (the batch): no string per text.
struct TQTTextLine
{
    // Room for every text of the input domain, and for the scratch bytes
    // the writers leave past the last one.
    std::array<char, QTFieldCount * 32 + 32> chars;
    // Text f is chars[start[f], start[f + 1] - 1), its separator at start[f + 1] - 1.
    std::array<std::uint16_t, QTFieldCount + 1> start;
    // Bit f set: text f may hold the decimal separator (the ratios, and any
    // value that is not whole). The others are digits and a sign only.
    std::uint64_t fractional;

    std::string_view operator[](QTField f) const
    {
        const auto i = static_cast<std::size_t>(f);
        return {chars.data() + start[i], static_cast<std::size_t>(start[i + 1] - start[i] - 1)};
    }
    // Every text with its separator, "t0;t1;...;t39;".
    std::string_view joined() const { return {chars.data(), start[QTFieldCount]}; }
};

// One run: overwrites results and texts in place. The sex-dependent group
// (ADAMS, ADAMS2, ASHMAN2, BAZETT2, SHIPLEY2) is written only when SEX is
// exactly "Masculin" or "Féminin"; otherwise it keeps what the last run left.
// The ratios are written with `decimalSeparator` (the regional one, read once
// by the program). Within the input domain it cannot fail.
//
// Precondition: MeasuresInDomain(measures). Outside it the digits are not
// those of any reference; debug builds stop on an assertion.
void CalculateQT(const TQTMeasures &measures, TQTResults &results, TQTTexts &texts,
                 char decimalSeparator);

// The same run with its texts side by side, `separator` after each. The sex
// group's texts are those of the results as they are: the last run's with a
// sex, when this one has none.
void CalculateQT(const TQTMeasures &measures, TQTResults &results, TQTTextLine &line,
                 char decimalSeparator, char separator);

namespace detail {
struct RateEntry;
}

// Runs measures in number, as a batch does. What depends on the heart rate
// alone (RR, its powers, the exponentials and logarithms, most divisions) is
// worked out once for each of the domain's 491 rates when the runner is made,
// a fraction of a millisecond, instead of on every run: each run then gives
// CalculateQT's results and texts.
class QTRunner
{
public:
    QTRunner();
    ~QTRunner();
    QTRunner(const QTRunner &) = delete;
    QTRunner &operator=(const QTRunner &) = delete;

    // As CalculateQT(measures, results, line, decimalSeparator, separator).
    void calculate(const TQTMeasures &measures, TQTResults &results, TQTTextLine &line,
                   char decimalSeparator, char separator) const;

private:
    bool m_fisttp;
    std::unique_ptr<const detail::RateEntry[]> m_rates; // by heart rate, from 10
};

// The input domain: heart rate an integer from 10 to 500, both QT an integer
// from 50 to 1000; SEX may be any text.
bool MeasuresInDomain(const TQTMeasures &measures);

// Whole milliseconds: an integral value in decimal digits, "-" when negative,
// negative zero shown as "0". Non-integral values use 15 significant digits,
// with `decimalSeparator` before the decimals.
std::string FormatQTValue(double value, char decimalSeparator);

// Two decimals after `decimalSeparator`. The value is first rounded to 18
// significant digits (ties to even), then cut after the second decimal,
// rounding half up in magnitude.
std::string FormatQTRatio(long double value, char decimalSeparator);

// The separator of the environment's LC_NUMERIC (LC_ALL, LC_NUMERIC, LANG),
// '.' when none is set or the locale is not installed. Does not touch the
// process locale.
char DecimalSeparatorFromEnvironment();

// Reads a measure from a control text: optional sign and decimal digits
// fitting a signed 32-bit integer, nothing else; nullopt for any other text.
std::optional<int> ParseMeasure(std::string_view text);

} // namespace tolvenar::calc
