// SPDX-License-Identifier: GPL-3.0-or-later
// A program that starts and ends at its first paint, for timing start-up
// from outside: "bare" shows an empty Qt window of the main window's size;
// "main" starts as Tolvenar does (application object, the five windows in
// order, the main one shown, the rest of their contents made after its first
// frame). Once the first frame is painted and flushed it
// writes the steady clock's reading in nanoseconds on standard output, so the
// caller can time the start-up without the exit, and ends with status 0.

#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/FirstFrame.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

void writeSteadyClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    char text[32];
    auto end = std::to_chars(text, text + sizeof text - 1,
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())
                   .ptr;
    *end++ = '\n';
    std::fwrite(text, 1, std::size_t(end - text), stdout);
    std::fflush(stdout);
}

class QuitOnFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window's own paint event comes before its children's: the timer
        // fires once the whole frame is painted and flushed.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                writeSteadyClock();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    QuitOnFirstPaint probe;
    if (bare) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setFixedSize(798, 572);
        window.installEventFilter(&probe);
        window.show();
        return app.exec();
    }
    using namespace tolvenar;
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
