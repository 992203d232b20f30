// SPDX-License-Identifier: GPL-3.0-or-later
#include "Help.h"

#include <QCoreApplication>
#include <QDir>

namespace tolvenar::resources {

namespace {

// From the program's folder to the help folder, e.g. "../share/tolvenar/help";
// set by the build from the install directories.
constexpr const char *kHelpFromProgram = TOLVENAR_HELP_FROM_BINDIR;

struct ContextPage
{
    int context;
    const char *page;
};

constexpr ContextPage kContextPages[] = {
    {0, "fenetre-principale.html"},
};

} // namespace

QString helpDirectoryFor(const QString &programDir)
{
    return QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(kHelpFromProgram));
}

QString helpDirectory()
{
    return helpDirectoryFor(QCoreApplication::applicationDirPath());
}

QString helpIndexPath()
{
    return helpDirectory() + QStringLiteral("/index.html");
}

QString helpContextPath(int context)
{
    for (const ContextPage &entry : kContextPages) {
        if (entry.context == context)
            return helpDirectory() + QLatin1Char('/') + QLatin1String(entry.page);
    }
    return helpIndexPath();
}

} // namespace tolvenar::resources
