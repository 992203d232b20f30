// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

struct _FcConfig;

namespace tolvenar::resources {

// The system's font configuration read as fontconfig's first use reads it,
// with the same rules and fonts, and its fonts listed; null when there is
// none usable, and fontconfig's own start then applies. The caller owns it.
_FcConfig *loadFontConfiguration();

// Reads the font configuration on a thread of its own, so that it overlaps
// the making of the application object; installFonts makes it fontconfig's
// current one. Call before the QGuiApplication exists.
void startFontConfiguration();

// Registers Debian's Liberation Sans files with the application and maps the
// faces the layouts are drawn for ("Arial", "MS Sans Serif") onto it, so text
// metrics are the same on every machine. Call once, after the QGuiApplication
// exists and before any window is built. Returns false when a file is missing.
bool installFonts();

// Arial (Liberation Sans once installFonts has run) at a character height in
// pixels: 16 px is 12 pt at 96 dpi.
QFont arial(int pixelSize, bool bold = false);

} // namespace tolvenar::resources
