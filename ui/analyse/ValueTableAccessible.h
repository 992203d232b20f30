// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvenar::ui {

// What a screen reader is told of a ValueTable: a table named after its
// columns (unless given a name), described a row a line, each value after its
// column's name; and each cell on its own through the table interface, the
// current cell as the focused one. Installed once, by the first table made.
void installValueTableAccessibility();

} // namespace tolvenar::ui
