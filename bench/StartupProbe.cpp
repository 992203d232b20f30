// SPDX-License-Identifier: GPL-3.0-or-later
// A program that starts as Tolvenar does and ends at its first paint, for
// timing start-up from outside: the application object, the five windows in
// order, the main one shown, the rest of their contents made after its first
// frame (FirstPaintProbe.h). The bare window it is compared with is
// BareWindowProbe.cpp, a program of Qt alone.

#include "FirstPaintProbe.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/FirstFrame.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

int main(int argc, char *argv[])
{
    using namespace tolvenar;
    bench::QuitOnFirstPaint probe;
    ui::Application app(argc, argv);
    ui::TForm1 form1(app.decimalSeparator(), nullptr,
                     ui::TForm1::HiddenCaptions::SizedAfterFirstFrame);
    ui::TProposForm propos(nullptr, ui::ReferenceDialog::Contents::Later);
    ui::TFormuleForm formules(nullptr, ui::ReferenceDialog::Contents::Later);
    ui::afterFirstFrame(&form1, [&propos, &formules] {
        propos.buildContents();
        formules.buildContents();
    });
    auto fields = [&form1](const QString &name) { return form1.fieldText(name); };
    reports::TQuickReportImage corrected(fields);
    reports::TQuickReportImageBis predicted(fields);
    form1.setReferenceWindows(&propos, &formules);
    form1.setReports(&corrected, &predicted);
    form1.installEventFilter(&probe);
    form1.show();
    return app.exec();
}
