// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace tolvenar::resources {

// Registers Debian's Liberation Sans files with the application and maps the
// faces the layouts are drawn for ("Arial", "MS Sans Serif") onto it, so text
// metrics are the same on every machine. Call once, after the QGuiApplication
// exists and before any window is built. Returns false when a file is missing.
bool installFonts();

// Arial (Liberation Sans once installFonts has run) at a character height in
// pixels: 16 px is 12 pt at 96 dpi.
QFont arial(int pixelSize, bool bold = false);

} // namespace tolvenar::resources
