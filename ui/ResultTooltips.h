// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/QTCalculation.h"
#include "calc/QtcCriteria.h"

#include <QString>

namespace tolvenar::ui {

// "Formule de BAZETT" / "Formule d' ADAMS", as the result pages write it.
QString formulaCaption(calc::QTField field);

// The tooltip of a corrected or predicted result field showing `valueText`:
// the formula, for a corrected value its class under `set` for `sex` (a
// predicted QT is not a QTc and has none), and how to open the analysis.
QString resultTooltip(calc::QTField field, const QString &valueText,
                      const calc::QtcCriteriaSet &set, calc::QtcSex sex);

// True for the 27 corrected and the 9 predicted fields.
bool isFormulaField(calc::QTField field);
bool isCorrectedField(calc::QTField field);

} // namespace tolvenar::ui
