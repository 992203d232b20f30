// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <vector>

namespace tolvenar::ui {

// The command line handed to Qt. Under a Wayland session a window can neither
// place nor move itself, yet the main window is dragged by its surface, snaps
// to the screen edges and opens its windows centred over it; so when an X
// display (XWayland) is there too and the user chose no platform, neither by
// QT_QPA_PLATFORM nor by -platform, "-platform xcb;wayland" is added. Everything else
// passes through untouched. The object owns the array Qt keeps pointers to:
// it must outlive the application object.
class PlatformArguments
{
    Q_DISABLE_COPY(PlatformArguments)
public:
    PlatformArguments(int argc, char **argv,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }
    bool addedXcb() const { return m_addedXcb; }

private:
    int m_argc;
    std::vector<char *> m_argv;
    bool m_addedXcb = false;
};

// Whether a session of that environment and command line goes through XWayland.
bool prefersXcb(int argc, char **argv, const QProcessEnvironment &env);

} // namespace tolvenar::ui
