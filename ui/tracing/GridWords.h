// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The grid finder's codes in French, for the measuring window and for
// `tolvenar --grille`.

#include "ecg/GridFinder.h"

#include <QString>

namespace tolvenar::ui {

// "rouge", "rose", "vert"...: the colour as a word of the paper's trade.
QString GridColourWord(ecg::GridColour colour);

// Why no grid was found; empty for GridStatus::Found.
QString GridProblemText(ecg::GridStatus status);

} // namespace tolvenar::ui
