// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where the help is for a program in this program's folder, so the
// install test can run it from the installed bin folder and compare.
// Output: three lines "directory=...", "index=...", "context0=...".

#include "resources/Help.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "directory=" << tolvenar::resources::helpDirectory() << '\n'
        << "index=" << tolvenar::resources::helpIndexPath() << '\n'
        << "context0=" << tolvenar::resources::helpContextPath(0) << '\n';
    return 0;
}
