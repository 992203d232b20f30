// SPDX-License-Identifier: GPL-3.0-or-later
// A program that starts as Tolvenar does and ends at its first paint, for
// timing start-up from outside: the application object, the five windows in
// order, the main one shown, the rest of their contents made after its first
// frame (FirstPaintProbe.h). The bare window it is compared with is
// BareWindowProbe.cpp, a program of Qt alone. Given "steps", it also writes
// "step NAME NANOSECONDS" on standard error as each step ends, for
// bench/startup_alternated.py to tell where the time goes.

#include "FirstPaintProbe.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/FirstFrame.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace tolvenar;
    const bool steps = argc > 1 && std::strcmp(argv[1], "steps") == 0;
    const auto step = [steps](const char *name) {
        if (steps)
            bench::writeSteadyClock(stderr, name);
    };
    step("step main");
    bench::QuitOnFirstPaint probe;
    ui::Application app(argc, argv);
    step("step application");
    ui::TForm1 form1(app.decimalSeparator(), nullptr,
                     ui::TForm1::HiddenCaptions::SizedAfterFirstFrame);
    step("step main-window");
    ui::TProposForm propos(nullptr, ui::ReferenceDialog::Contents::Later);
    ui::TFormuleForm formules(nullptr, ui::ReferenceDialog::Contents::Later);
    step("step about-formulas");
    ui::afterFirstFrame(&form1, [&propos, &formules] {
        propos.buildContents();
        formules.buildContents();
    });
    auto fields = [&form1](const QString &name) { return form1.fieldText(name); };
    reports::TQuickReportImage corrected(fields);
    reports::TQuickReportImageBis predicted(fields);
    form1.setReferenceWindows(&propos, &formules);
    form1.setReports(&corrected, &predicted);
    step("step reports");
    form1.installEventFilter(&probe);
    form1.show();
    step("step shown");
    return app.exec();
}
