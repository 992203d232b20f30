#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

int main(int argc, char *argv[])
{
    tolvenar::ui::Application app(argc, argv);

    // The windows, once each and in this order, for the life of the process.
    tolvenar::ui::TForm1 form1(app.decimalSeparator());
    tolvenar::ui::TProposForm propos;
    tolvenar::ui::TFormuleForm formules;
    auto fields = [&form1](const QString &name) { return form1.fieldText(name); };
    tolvenar::reports::TQuickReportImage quickReportImage(fields);
    tolvenar::reports::TQuickReportImageBis quickReportImageBis(fields);

    form1.setReferenceWindows(&propos, &formules);
    form1.setReports(&quickReportImage, &quickReportImageBis);
    QObject::connect(&form1, &tolvenar::ui::TForm1::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
