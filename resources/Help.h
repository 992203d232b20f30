// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvenar::resources {

// The French help pages live beside the program, in share/tolvenar/help under
// the prefix it is installed to (the build copies them to the same place
// relative to the built programs). They are always found from the program's
// own location, never from the working directory, so starting the program
// from the desktop menu finds them too.

// The help folder for a program in `programDir` (an absolute folder).
QString helpDirectoryFor(const QString &programDir);

// The help folder of the running program (QCoreApplication::applicationDirPath()).
QString helpDirectory();

// Absolute path of the index page. The file may be missing (a broken
// install): the path is still returned, and the viewer reports it.
QString helpIndexPath();

// Absolute path of the page for a help context. Context 0 is the main
// window's topic; a context without a page of its own gives the index.
QString helpContextPath(int context);

} // namespace tolvenar::resources
