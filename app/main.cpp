#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/Formules.h"
#include "ui/Platform.h"
#include "ui/Principal.h"
#include "ui/Propos.h"

#include <cstring>
#include <iostream>

namespace {

constexpr char kHelp[] =
    "Usage : tolvenar [-platform NOM]\n"
    "        tolvenar --help | --version\n"
    "\n"
    "Calculateur d'\u00e9valuation clinique de l'intervalle QT de l'\u00e9lectrocardiogramme.\n"
    "\n"
    "Options :\n"
    "  --help, -h       affiche cette aide.\n"
    "  --version        affiche la version.\n"
    "  -platform NOM    syst\u00e8me de fen\u00eatres de Qt (xcb, wayland, offscreen\u2026).\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists: they need no display.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::cout << kHelp;
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::cout << "tolvenar " TOLVENAR_VERSION "\n";
        return 0;
    }

    tolvenar::ui::PlatformArguments arguments(argc, argv);
    tolvenar::ui::Application app(arguments.argc(), arguments.argv());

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
