// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvenar::app {

// `tolvenar --grille IMAGE [--page N] [--vitesse 25|50] [--gain MM_PAR_MV]`:
// the grid of ECG paper found on a picture or a PDF page, without any window,
// as NAME<TAB>VALUE lines on stdout (status 0):
//   grille_px_par_mm_x, grille_px_par_mm_y   pixels per mm, three decimals
//   grille_rotation_degres                  the paper's turn, clockwise
//   grille_couleur                          rouge, rose, vert...
//   grille_vitesse_mm_s, grille_gain_mm_mv  the paper speed and gain given
// A PDF page is rendered at 300 dpi first. Otherwise a French message on
// stderr and status 1: bad arguments, a file that cannot be opened, no grid.
bool IsGridCommand(int argc, char **argv);
int RunGridCommand(int argc, char **argv);

} // namespace tolvenar::app
