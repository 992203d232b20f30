// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <cstring>

namespace tolvenar::ui {

namespace {

// Writable arrays rather than string literals, because argv holds plain char pointers. Being
// static, they outlive any PlatformArguments that points to them.
char kPlatformOption[] = "-platform";
// XWayland first, native Wayland should the X display not answer.
char kXcb[] = "xcb;wayland";

// Tells whether the user named a platform on the command line. The search starts at 1 to skip the
// program name, and the option counts even if no value follows it.
bool namesPlatform(int argc, char **argv)
{
    // Qt takes its options with one dash or two.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform"))
            return true;
    }
    return false;
}

} // namespace

// True only if the session is Wayland, an X display is announced and no platform was chosen. With
// WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 it gives true; adding QT_QPA_PLATFORM=wayland makes it
// false. A variable set to an empty string counts as unset.
bool prefersXcb(int argc, char **argv, const QProcessEnvironment &env)
{
    // Either sign is enough: a named Wayland display, or a session type that is exactly "wayland".
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const bool xDisplay = !env.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool chosen =
        !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() || namesPlatform(argc, argv);
    return wayland && xDisplay && !chosen;
}

// Copies the argument pointers, not the strings, so the caller's argv strings must stay alive as
// long as this object is used. With only the program name given, an added platform makes the array
// hold the name, "-platform", "xcb;wayland" and a null, with m_argc at 3.
PlatformArguments::PlatformArguments(int argc, char **argv, const QProcessEnvironment &env)
    : m_argc(argc), m_argv(argv, argv + argc)
{
    if (prefersXcb(argc, argv, env)) {
        m_argv.push_back(kPlatformOption);
        m_argv.push_back(kXcb);
        m_argc += 2;
        m_addedXcb = true;
    }
    // argv ends with a null pointer that argc does not count, so it goes in last and leaves m_argc
    // alone. Nothing is appended after it, so the pointer argv() returns stays valid for the
    // object's life.
    m_argv.push_back(nullptr);
}

} // namespace tolvenar::ui
