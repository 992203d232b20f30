// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the first frame does not need (the analysis window, the measuring
// window and the ECG readers, the print service) lives in private libraries
// of its own, opened on first use and looked for beside the private library
// that holds this layer (in the program's installed library folder, or the
// build tree's copy of it) and nowhere else.

#include <QFunctionPointer>
#include <QString>

namespace tolvenar::resources {

QString privateLibraryPath(const QString &fileName);

// The entry point `symbol` of the private library `fileName`, loaded the
// first time and never unloaded: a window's code must outlive every window it
// made. A library that cannot be loaded throws std::runtime_error with
// "`failure` : reason", which reaches the error box.
QFunctionPointer privateLibraryEntry(const QString &fileName, const char *symbol,
                                     const QString &failure);

} // namespace tolvenar::resources
