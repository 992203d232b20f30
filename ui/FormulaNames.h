// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/QTCalculation.h"

#include <QString>

#include <array>

namespace tolvenar::ui {

// The author's name a result field is known by, from the catalogue, as the
// pages write it after "Formule de" ("BAZETT", "VAN DE WATER"); empty for
// RR, the dispersion and the two ratios.
QString formulaName(calc::QTField field);

// The nine predicted fields, in the order of the predicted page.
inline constexpr std::array<calc::QTField, 9> kPredictedFields = {
    calc::QTField::EditADAMS2,      calc::QTField::EditAKHRAS2,      calc::QTField::EditASHMAN2,
    calc::QTField::EditBAZETT2,     calc::QTField::EditFRIDERICIA2,  calc::QTField::EditLJUNG2,
    calc::QTField::EditRAUTAHARJU2, calc::QTField::EditSCHLAMOWITZ2, calc::QTField::EditSHIPLEY2,
};

// True for the predicted formulas whose value depends on the sex.
bool predictedDependsOnSex(calc::QTField field);

// The stored value of a predicted field in a finished run, in ms.
double predictedValue(const calc::TQTResults &results, calc::QTField field);

// The component name as a QString ("EDITBAZETT").
QString componentName(calc::QTField field);

} // namespace tolvenar::ui
