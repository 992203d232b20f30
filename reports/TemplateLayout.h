#pragma once

#include "QuickRep.h"

#include <span>

namespace tolvenar::reports {

// What the two templates share: the band, the pictures, the title, the six
// input rows, the section heading and the credit lines; and the tables that
// say which field fills which value label, with which unit.

// A formula row: caption and value label at `top` (mm, band coordinates).
struct FormulaRow
{
    qreal top;
    const char *caption; // UTF-8
    const char *label;
    const char *field;
};

// A value label filled from a field: text + unit (the unit may be empty).
struct FillRow
{
    const char *label;
    const char *field;
    const char *unit; // appended as is (" ms", " bats/min", "")
};

// The value labels of the six input rows, in filling order.
std::span<const FillRow> inputFillRows();

// Builds the band of a template with its formula rows.
void buildTemplateBand(QRBand &band, const QString &title, const QString &heading,
                       std::span<const FormulaRow> formulas);

// Reads every row's field through `source` and returns the label texts.
// Formula rows take " ms".
QList<std::pair<QString, QString>> fillTexts(const FieldTextSource &source,
                                             std::span<const FormulaRow> formulas);

} // namespace tolvenar::reports
