// A program that starts and ends at its first paint, for timing start-up
// from outside: "bare" shows an empty Qt window of the main window's size;
// "main" starts as Tolvenar does (application object, the five windows in
// order, the main one shown). Exit status 0 once the window has painted.

#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

class QuitOnFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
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
    ui::TForm1 form1;
    ui::TProposForm propos;
    ui::TFormuleForm formules;
    auto fields = [&form1](const QString &name) { return form1.fieldText(name); };
    reports::TQuickReportImage corrected(fields);
    reports::TQuickReportImageBis predicted(fields);
    form1.setReferenceWindows(&propos, &formules);
    form1.setReports(&corrected, &predicted);
    form1.installEventFilter(&probe);
    form1.show();
    return app.exec();
}
