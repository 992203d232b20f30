// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuickRep.h"
#include "calc/FormulaCatalogue.h"

#include <span>

namespace tolvenar::reports {

// What the two templates share: the band, the pictures, the title, the six
// input rows, the section heading and the credit lines; and the table that
// says which input fills which value label, with which unit. The formula
// rows come from the catalogue.

// A value label filled from a field: text + unit (the unit may be empty).
struct FillRow
{
    const char *label;
    const char *field;
    const char *unit; // appended as is (" ms", " bats/min", "")
};

// The value labels of the six input rows, in filling order.
std::span<const FillRow> inputFillRows();

// The formulas of one report, in its order.
using FormulaList = std::span<const calc::CatalogueEntry *const>;

// Builds the band of a template with its formula rows.
void buildTemplateBand(QRBand &band, const QString &title, const QString &heading,
                       FormulaList formulas);

// Reads every row's field through `source` and returns the label texts,
// each value with a blank and its unit.
QList<std::pair<QString, QString>> fillTexts(const FieldTextSource &source, FormulaList formulas);

} // namespace tolvenar::reports
