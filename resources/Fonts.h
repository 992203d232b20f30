#pragma once

namespace tolvenar::resources {

// Registers Debian's Liberation Sans files with the application and maps the
// faces the layouts are drawn for ("Arial", "MS Sans Serif") onto it, so text
// metrics are the same on every machine. Call once, after the QGuiApplication
// exists and before any window is built. Returns false when a file is missing.
bool installFonts();

} // namespace tolvenar::resources
