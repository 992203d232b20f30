// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/QtcCriteria.h"

namespace tolvenar::ui {

// The criteria set the user chose last, kept between runs in the user's
// settings (~/.config/tolvenar/tolvenar.conf); AHA/ACCF/HRS 2009 until one is
// chosen or when the saved name is unknown.
const calc::QtcCriteriaSet &chosenCriteriaSet();
void saveChosenCriteriaSet(const calc::QtcCriteriaSet &set);

} // namespace tolvenar::ui
