// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every result the program shows, in one table: which engine slot and field
// it is, the name it goes by, where the main window shows it, where the
// clipboard summary and the reports list it, and its unit. The main window's
// pages, the clipboard summary, both report templates, the command-line
// columns and the formula window's name labels are all read from here, so a
// value cannot stand beside another formula's name in one place only.
//
// Entries are in the order the main window shows them: page by page, left
// column then right, top to bottom; the two derived values of the input area
// last. The command-line order is the engine's (QTField) order.
//
// The table is checked when it is compiled: each field once, each page row,
// summary line and report row once, captions spelt from their authors.

#include "QTCalculation.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace tolvenar::calc {

enum class FieldKind
{
    Corrected, // a QTc value: corrected summary and report, pages 0 and 1
    Predicted, // a predicted QT value: predicted summary and report, page 2
    Ratio,     // QT max over a result: shown on its page only
    Derived,   // RR and the dispersion, in the input area
};

// Notebook1's pages by name and index; the derived values stand outside the notebook.
enum class ResultPage : int
{
    CORRECTED1 = 0,
    CORRECTED2 = 1,
    PREDICTED = 2,
    InputArea = -1,
};

enum class PageColumn
{
    Left,
    Right,
};

enum class Unit
{
    Milliseconds,
    None,
};

inline constexpr std::string_view UnitText(Unit unit)
{
    return unit == Unit::Milliseconds ? std::string_view("ms") : std::string_view();
}

struct CatalogueEntry
{
    QTField field;
    std::string_view component; // the field's component name, "EDITBAZETT"
    double TQTResults::*result; // the stored value; null for the ratios (not stored)
    FieldKind kind;
    std::string_view author;  // as shown after "Formule ": "de BAZETT", "d' ADAMS"; empty otherwise
    std::string_view caption; // the row's caption on the pages and in the reports (UTF-8)
    Unit unit;
    ResultPage page;
    PageColumn column;
    int row;          // 0 to 9 down the column, 24 pixels apart; -1 outside the notebook
    bool emphasised;  // caption and unit in maroon instead of black
    bool highlighted; // pale yellow field instead of white
    int summaryLine;  // 1-based line of its summary (by kind); 0 when in none
    std::string_view summaryColon; // between the caption and the value in the summary
    int reportRow;                 // 0-based formula row of its report (by kind); -1 when in none
    std::string_view reportLabel;  // the report's value label; empty when in none

    // The suffix of the component name: "BAZETT", "ADAMS2"; the formula
    // window names its labels after it ("NomBAZETT").
    constexpr std::string_view stem() const { return component.substr(4); }
};

namespace catalogue_rows {
using enum FieldKind;
using enum ResultPage;
using enum PageColumn;
using enum Unit;
using R = TQTResults;
using F = QTField;
} // namespace catalogue_rows

// clang-format off
inline constexpr std::array<CatalogueEntry, QTFieldCount> kCatalogue = [] {
    using namespace catalogue_rows;
    return std::array<CatalogueEntry, QTFieldCount>{{
    // field             component           result            kind       author              caption                           unit          page        col    row emph   high   sum colon  rep label
    {F::EditADAMS,       "EditADAMS",       &R::ADAMS,       Corrected, "d' ADAMS",        "Formule d' ADAMS",        Milliseconds, CORRECTED1, Left,  0, false, true,  10, " : ",  0, "QRLabel47"},
    {F::EditARROWOOD,    "EditARROWOOD",    &R::ARROWOOD,    Corrected, "d' ARROWOOD",     "Formule d' ARROWOOD",     Milliseconds, CORRECTED1, Left,  1, false, false, 11, " : ",  1, "QRLabel64"},
    {F::EDITBAZETT,      "EDITBAZETT",      &R::BAZETT,      Corrected, "de BAZETT",       "Formule de BAZETT",       Milliseconds, CORRECTED1, Left,  2, true,  true,  12, " : ",  2, "QRLabel29"},
    {F::EditBOUDOLAS,    "EditBOUDOLAS",    &R::BOUDOLAS,    Corrected, "de BOUDOLAS",     "Formule de BOUDOLAS",     Milliseconds, CORRECTED1, Left,  3, true,  false, 13, " : ",  3, "QRLabel49"},
    {F::EditCOBOS,       "EditCOBOS",       &R::COBOS,       Corrected, "de COBOS",        "Formule de COBOS",        Milliseconds, CORRECTED1, Left,  4, false, false, 14, " : ",  4, "QRLabel48"},
    {F::EDITFRIDERICIA,  "EDITFRIDERICIA",  &R::FRIDERICIA,  Corrected, "de FRIDERICIA",   "Formule de FRIDERICIA",   Milliseconds, CORRECTED1, Left,  5, true,  true,  15, " : ",  5, "QRLabel8"},
    {F::EDITHODGES,      "EDITHODGES",      &R::HODGES,      Corrected, "de HODGES",       "Formule de HODGES",       Milliseconds, CORRECTED1, Left,  6, false, false, 16, " : ",  6, "QRLabel10"},
    {F::EDITKARJALAINEN, "EDITKARJALAINEN", &R::KARJALAINEN, Corrected, "de KARJALAINEN",  "Formule de KARJALAINEN",  Milliseconds, CORRECTED1, Left,  7, false, false, 17, " : ",  7, "QRLabel30"},
    {F::EditKAWATAKI,    "EditKAWATAKI",    &R::KAWATAKI,    Corrected, "de KAWATAKI",     "Formule de KAWATAKI",     Milliseconds, CORRECTED1, Left,  8, true,  false, 18, " : ",  8, "QRLabel21"},
    {F::EditKLINGFIELD,  "EditKLINGFIELD",  &R::KLINGFIELD,  Corrected, "de KLINGFIELD",   "Formule de KLINGFIELD",   Milliseconds, CORRECTED1, Left,  9, false, false, 19, " : ",  9, "QRLabel50"},
    {F::EditKOVACS,      "EditKOVACS",      &R::KOVACS,      Corrected, "de KOVACS",       "Formule de KOVACS",       Milliseconds, CORRECTED1, Right, 0, false, false, 20, " : ", 10, "QRLabel58"},
    {F::EditLARSEN,      "EditLARSEN",      &R::LARSEN,      Corrected, "de LARSEN",       "Formule de LARSEN",       Milliseconds, CORRECTED1, Right, 1, false, false, 21, " : ", 11, "QRLabel60"},
    {F::EditLECOCQ,      "EditLECOCQ",      &R::LECOCQ,      Corrected, "de LECOCQ",       "Formule de LECOCQ",       Milliseconds, CORRECTED1, Right, 2, false, false, 22, " : ", 12, "QRLabel66"},
    {F::EditLJUNG,       "EditLJUNG",       &R::LJUNG,       Corrected, "de LJUNG",        "Formule de LJUNG",        Milliseconds, CORRECTED1, Right, 3, false, false, 23, " : ", 13, "QRLabel51"},
    {F::EditMALIK,       "EditMALIK",       &R::MALIK,       Corrected, "de MALIK",        "Formule de MALIK",        Milliseconds, CORRECTED1, Right, 4, true,  false, 24, " : ", 14, "QRLabel68"},
    {F::EditMAYEDA,      "EditMAYEDA",      &R::MAYEDA,      Corrected, "de MAYEDA",       "Formule de MAYEDA",       Milliseconds, CORRECTED1, Right, 5, true,  false, 25, " : ", 15, "QRLabel52"},
    {F::EDITRAUTAHARJU,  "EDITRAUTAHARJU",  &R::RAUTAHARJU,  Corrected, "de RAUTAHARJU",   "Formule de RAUTAHARJU",   Milliseconds, CORRECTED1, Right, 6, false, false, 26, ": ",  16, "QRLabel31"},
    {F::EditRICKARDS,    "EditRICKARDS",    &R::RICKARDS,    Corrected, "de RICKARDS",     "Formule de RICKARDS",     Milliseconds, CORRECTED1, Right, 7, false, false, 27, " : ", 17, "QRLabel53"},
    {F::EDITSAGIE,       "EDITSAGIE",       &R::SAGIE,       Corrected, "de SAGIE",        "Formule de SAGIE",        Milliseconds, CORRECTED1, Right, 8, false, true,  28, " : ", 18, "QRLabel34"},
    {F::EditSARMA,       "EditSARMA",       &R::SARMA,       Corrected, "de SARMA",        "Formule de SARMA",        Milliseconds, CORRECTED1, Right, 9, false, false, 29, " : ", 19, "QRLabel70"},

    {F::EditSCHLAMOWITZ, "EditSCHLAMOWITZ", &R::SCHLAMOWITZ, Corrected, "de SCHLAMOWITZ",  "Formule de SCHLAMOWITZ",  Milliseconds, CORRECTED2, Left,  0, false, false, 30, " : ", 20, "QRLabel54"},
    {F::EditSIMONSON,    "EditSIMONSON",    &R::SIMONSON,    Corrected, "de SIMONSON",     "Formule de SIMONSON",     Milliseconds, CORRECTED2, Left,  1, false, false, 31, " : ", 21, "QRLabel55"},
    {F::EditTABO,        "EditTABO",        &R::TABO,        Corrected, "de TABO",         "Formule de TABO",         Milliseconds, CORRECTED2, Left,  2, true,  false, 32, " : ", 22, "QRLabel35"},
    {F::EditTODT,        "EditTODT",        &R::TODT,        Corrected, "de TODT",         "Formule de TODT",         Milliseconds, CORRECTED2, Left,  3, false, false, 33, " : ", 23, "QRLabel62"},
    {F::EditVANDEWATER,  "EditVANDEWATER",  &R::VANDEWATER,  Corrected, "de VAN DE WATER", "Formule de VAN DE WATER", Milliseconds, CORRECTED2, Left,  4, false, true,  34, " : ", 24, "QRLabel38"},
    {F::EditWOHLFART,    "EditWOHLFART",    &R::WOHLFART,    Corrected, "de WOHLFART",     "Formule de WOHLFART",     Milliseconds, CORRECTED2, Left,  5, false, false, 35, " : ", 25, "QRLabel56"},
    {F::EditYOSHINAGA,   "EditYOSHINAGA",   &R::YOSHINAGA,   Corrected, "de YOSHINAGA",    "Formule de YOSHINAGA",    Milliseconds, CORRECTED2, Left,  6, true,  false, 36, " : ", 26, "QRLabel57"},
    {F::EditMAXCOR,      "EditMAXCOR",      nullptr,         Ratio,     "",  "Rapport QTmax / QT corrigé",        None,         CORRECTED2, Right, 0, true,  true,   0, "",    -1, ""},

    {F::EditADAMS2,      "EditADAMS2",      &R::ADAMS2,      Predicted, "d' ADAMS",        "Formule d' ADAMS",        Milliseconds, PREDICTED,  Left,  0, false, false, 10, " : ",  0, "QRLabel47"},
    {F::EditAKHRAS2,     "EditAKHRAS2",     &R::AKHRAS2,     Predicted, "d' AKHRAS",       "Formule d' AKHRAS",       Milliseconds, PREDICTED,  Left,  1, false, false, 11, " : ",  1, "QRLabel64"},
    {F::EditASHMAN2,     "EditASHMAN2",     &R::ASHMAN2,     Predicted, "d' ASHMAN",       "Formule d' ASHMAN",       Milliseconds, PREDICTED,  Left,  2, false, false, 12, " : ",  2, "QRLabel48"},
    {F::EditBAZETT2,     "EditBAZETT2",     &R::BAZETT2,     Predicted, "de BAZETT",       "Formule de BAZETT",       Milliseconds, PREDICTED,  Left,  3, false, false, 13, " : ",  3, "QRLabel29"},
    {F::EditFRIDERICIA2, "EditFRIDERICIA2", &R::FRIDERICIA2, Predicted, "de FRIDERICIA",   "Formule de FRIDERICIA",   Milliseconds, PREDICTED,  Left,  4, false, false, 14, " : ",  4, "QRLabel8"},
    {F::EditLJUNG2,      "EditLJUNG2",      &R::LJUNG2,      Predicted, "de LJUNG",        "Formule de LJUNG",        Milliseconds, PREDICTED,  Left,  5, false, false, 15, " : ",  5, "QRLabel51"},
    {F::EditRAUTAHARJU2, "EditRAUTAHARJU2", &R::RAUTAHARJU2, Predicted, "de RAUTAHARJU",   "Formule de RAUTAHARJU",   Milliseconds, PREDICTED,  Left,  6, true,  true,  16, ": ",   6, "QRLabel31"},
    {F::EditSCHLAMOWITZ2,"EditSCHLAMOWITZ2",&R::SCHLAMOWITZ2,Predicted, "de SCHLAMOWITZ",  "Formule de SCHLAMOWITZ",  Milliseconds, PREDICTED,  Left,  7, false, false, 17, " : ",  7, "QRLabel54"},
    {F::EditSHIPLEY2,    "EditSHIPLEY2",    &R::SHIPLEY2,    Predicted, "de SHIPLEY",      "Formule de SHIPLEY",      Milliseconds, PREDICTED,  Left,  8, false, false, 18, " : ",  8, "QRLabel55"},
    {F::EditQTINDEX,     "EditQTINDEX",     nullptr,         Ratio,     "",  "Rapport QTmax / QT théorique",      None,         PREDICTED,  Right, 0, true,  true,   0, "",    -1, ""},

    // The input rows of the summary and the reports, which also carry the
    // four inputs, are laid out by those readers.
    {F::EDITINTERVALLE,  "EDITINTERVALLE",  &R::INTERVALLE,  Derived,   "",  "Intervalle RR",                     Milliseconds, InputArea, Left, -1, false, false,  0, "",    -1, ""},
    {F::EditDISPERSION,  "EditDISPERSION",  &R::DISPERSION,  Derived,   "",  "Dispersion de l' intervalle QT",    Milliseconds, InputArea, Left, -1, false, false,  0, "",    -1, ""},
    }};
}();
// clang-format on

// The entry of a field; every field has exactly one.
constexpr const CatalogueEntry &CatalogueEntryOf(QTField field)
{
    for (const CatalogueEntry &entry : kCatalogue) {
        if (entry.field == field)
            return entry;
    }
    throw std::logic_error("field missing from the catalogue");
}

// The entries that one summary or one report lists, in its order.
template <FieldKind Kind> constexpr auto ListedEntries()
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const CatalogueEntry &e : kCatalogue)
            n += e.kind == Kind ? 1 : 0;
        return n;
    }();
    std::array<const CatalogueEntry *, count> listed{};
    for (const CatalogueEntry &e : kCatalogue) {
        if (e.kind == Kind)
            listed[static_cast<std::size_t>(e.reportRow)] = &e;
    }
    return listed;
}

// The corrected summary and report, and the predicted ones.
inline constexpr auto kCorrectedList = ListedEntries<FieldKind::Corrected>();
inline constexpr auto kPredictedList = ListedEntries<FieldKind::Predicted>();

namespace detail {

constexpr bool CatalogueIsConsistent()
{
    std::size_t results = 0;
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        const CatalogueEntry &a = kCatalogue[i];
        const bool formula = a.kind == FieldKind::Corrected || a.kind == FieldKind::Predicted;
        const bool onPages = a.kind != FieldKind::Derived;
        // The component name is Edit or EDIT followed by the stem; a
        // predicted value's stem ends in 2, and only a predicted value's.
        if (!(a.component.starts_with("Edit") || a.component.starts_with("EDIT")))
            return false;
        if ((a.kind == FieldKind::Predicted) != a.component.ends_with('2'))
            return false;
        if (formula && !(a.caption.starts_with("Formule ") && a.caption.substr(8) == a.author))
            return false;
        if (!formula && !a.author.empty())
            return false;
        if ((a.result != nullptr) != (a.kind != FieldKind::Ratio))
            return false;
        results += a.result != nullptr ? 1 : 0;
        if ((a.unit == Unit::None) != (a.kind == FieldKind::Ratio))
            return false;
        if (onPages != (a.row >= 0 && a.row < 10 && a.page != ResultPage::InputArea))
            return false;
        if ((a.kind == FieldKind::Predicted) !=
            (a.page == ResultPage::PREDICTED && a.kind != FieldKind::Ratio))
            return false;
        if (a.kind == FieldKind::Corrected && a.page != ResultPage::CORRECTED1 &&
            a.page != ResultPage::CORRECTED2)
            return false;
        if (formula != (a.summaryLine >= 10 && a.reportRow >= 0 && !a.reportLabel.empty()))
            return false;
        // The summary and the report list the formulas in the same order.
        if (formula && a.summaryLine != 10 + a.reportRow)
            return false;
        if (formula != (a.summaryColon == " : " || a.summaryColon == ": "))
            return false;
        for (std::size_t j = i + 1; j < kCatalogue.size(); ++j) {
            const CatalogueEntry &b = kCatalogue[j];
            if (a.field == b.field || a.component == b.component)
                return false;
            if (a.result != nullptr && a.result == b.result)
                return false;
            if (onPages && a.page == b.page && a.column == b.column && a.row == b.row)
                return false;
            if (formula && a.kind == b.kind &&
                (a.reportRow == b.reportRow || a.reportLabel == b.reportLabel))
                return false;
        }
    }
    // Every stored value has its entry.
    return results * sizeof(double) == sizeof(TQTResults);
}

// The rows of one summary or report are numbered without gaps.
template <FieldKind Kind> constexpr bool ListIsDense(std::size_t expected)
{
    std::size_t n = 0;
    for (const CatalogueEntry &e : kCatalogue) {
        if (e.kind != Kind)
            continue;
        if (e.reportRow < 0 || static_cast<std::size_t>(e.reportRow) >= expected)
            return false;
        ++n;
    }
    return n == expected;
}

} // namespace detail

static_assert(detail::CatalogueIsConsistent(), "the formula catalogue contradicts itself");
static_assert(detail::ListIsDense<FieldKind::Corrected>(27), "27 corrected values, rows 0 to 26");
static_assert(detail::ListIsDense<FieldKind::Predicted>(9), "9 predicted values, rows 0 to 8");

} // namespace tolvenar::calc
