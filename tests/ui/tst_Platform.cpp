// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Platform.h"

#include <QTest>

#include <vector>

using tolvenar::ui::PlatformArguments;

namespace {

// Checks when PlatformArguments adds a -platform option to the program's arguments. The
// environment is passed in, so the rows do not depend on the desktop the test runs on. Each row of
// choice_data gives an environment and arguments; choice turns them into an argc and argv like
// those of main and compares the whole list handed back. keepsTheArguments covers the case where
// nothing is added.
QProcessEnvironment environment(const QStringList &assignments)
{
    // Starts empty, with nothing inherited from the test's own process. Each assignment is cut at
    // its first '=': "DISPLAY=:0" gives DISPLAY and ":0", and "DISPLAY=" gives a name with an
    // empty value.
    QProcessEnvironment env;
    for (const QString &a : assignments)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return env;
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void keepsTheArguments();
};

void PlatformTest::choice_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    // True when the option is expected to be added.
    QTest::addColumn<bool>("xcb");

    const QString wl = QStringLiteral("WAYLAND_DISPLAY=wayland-0");
    const QString session = QStringLiteral("XDG_SESSION_TYPE=wayland");
    const QString x = QStringLiteral("DISPLAY=:0");
    // The case the choice is for: a Wayland desktop with XWayland.
    QTest::newRow("wayland session with XWayland")
        << QStringList{wl, session, x} << QStringList{} << true;
    // One sign of a Wayland session is enough, the socket here or the session type in the next
    // row, as long as DISPLAY is there too.
    QTest::newRow("wayland socket alone marks the session")
        << QStringList{wl, x} << QStringList{} << true;
    QTest::newRow("session type alone marks the session")
        << QStringList{session, x} << QStringList{} << true;
    // No X display to fall back on: Qt goes native.
    QTest::newRow("no X display") << QStringList{wl, session} << QStringList{} << false;
    // Set but empty counts as no display.
    QTest::newRow("empty X display")
        << QStringList{wl, session, QStringLiteral("DISPLAY=")} << QStringList{} << false;
    // An X session is xcb already.
    QTest::newRow("X11 session") << QStringList{x, QStringLiteral("XDG_SESSION_TYPE=x11")}
                                 << QStringList{} << false;
    // The user's own choice is never overridden, whatever it names.
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << QStringList{wl, session, x, QStringLiteral("QT_QPA_PLATFORM=wayland")} << QStringList{}
        << false;
    QTest::newRow("QT_QPA_PLATFORM=offscreen")
        << QStringList{wl, session, x, QStringLiteral("QT_QPA_PLATFORM=offscreen")} << QStringList{}
        << false;
    QTest::newRow("-platform wayland")
        << QStringList{wl, session, x}
        << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")} << false;
    QTest::newRow("--platform wayland")
        << QStringList{wl, session, x}
        << QStringList{QStringLiteral("--platform"), QStringLiteral("wayland")} << false;
    // A value that merely looks like the option is not one.
    QTest::newRow("-platformish argument")
        << QStringList{wl, session, x} << QStringList{QStringLiteral("-platforms")} << true;
}

void PlatformTest::choice()
{
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(bool, xcb);

    std::vector<QByteArray> storage{QByteArrayLiteral("tolvenar")};
    for (const QString &a : args)
        storage.push_back(a.toUtf8());
    // These pointers lead into the byte arrays of storage, which must therefore live as long as
    // arguments is used.
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    // The closing null is not counted in argc: the name and two arguments make argc 3 and four
    // entries.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    PlatformArguments arguments(argc, argv.data(), environment(env));
    QCOMPARE(arguments.addedXcb(), xcb);
    QStringList handed;
    for (int i = 0; i < arguments.argc(); ++i)
        handed << QString::fromUtf8(arguments.argv()[i]);
    // The user's arguments keep their order and the addition comes last: "-platforms" gives
    // tolvenar, -platforms, -platform, xcb;wayland.
    QStringList expected = QStringList{QStringLiteral("tolvenar")} + args;
    if (xcb)
        expected << QStringLiteral("-platform") << QStringLiteral("xcb;wayland");
    QCOMPARE(handed, expected);
    QCOMPARE(arguments.argv()[arguments.argc()], nullptr); // Qt expects argv[argc] == 0
}

void PlatformTest::keepsTheArguments()
{
    // The pointers handed on are the caller's own strings, not copies that die.
    char name[] = "tolvenar";
    char other[] = "--version";
    char *argv[] = {name, other, nullptr};
    // DISPLAY without any sign of Wayland adds nothing, so the count stays 2.
    PlatformArguments arguments(2, argv, environment({QStringLiteral("DISPLAY=:1")}));
    QCOMPARE(arguments.argc(), 2);
    QCOMPARE(arguments.argv()[0], name);
    QCOMPARE(arguments.argv()[1], other);
}

// A guiless main makes no GUI application, so the test needs no display and loads no platform
// plugin.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_Platform.moc"
