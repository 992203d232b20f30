// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up is measured against: a program of Qt Widgets alone (none of
// our libraries, so none of theirs) that shows an empty frameless window of
// the main window's size and ends at its first paint (FirstPaintProbe.h).
// Given "steps", it writes "step main NANOSECONDS" on standard error on
// entering main(), as bench_startup_probe does.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "steps") == 0)
        tolvenar::bench::writeSteadyClock(stderr, "step main");
    tolvenar::bench::QuitOnFirstPaint probe;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setFixedSize(798, 572);
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
