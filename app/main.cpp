// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridCommand.h"
#include "ReportCommand.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Application.h"
#include "ui/CommandBoundary.h"
#include "ui/FirstFrame.h"
#include "ui/Formules.h"
#include "ui/Platform.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/SingleInstance.h"
#include "ui/tracing/TracingHook.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>

namespace {

// Chooses from the command line between a one-shot command and the window program. The grid and
// report commands, the help and the version return before main creates the application, and an
// option neither they nor Qt know ends the program with status 2. Otherwise the files named are
// offered to an instance already running; if none takes them, main builds the windows and reports,
// connects them and enters the event loop. All these objects are locals of main that refer to one
// another, so their order of declaration also sets the order in which they are destroyed.
constexpr char kHelp[] =
    "Usage : tolvenar [-platform NOM] [FICHIER]\n"
    "        tolvenar --exporter TYPE FICHIER SEXE FREQUENCE QT_MAX QT_MIN\n"
    "                 [--page corrige|theorique]\n"
    "        tolvenar --exporter TYPE DOSSIER --csv FICHIER.csv\n"
    "                 [--page corrige|theorique] [--delimiteur ,|;|tab]\n"
    "        tolvenar --grille IMAGE [--page N] [--vitesse 25|50] [--gain MM_PAR_MV]\n"
    "        tolvenar --help | --version\n"
    "\n"
    "Calculateur d'\u00e9valuation clinique de l'intervalle QT de l'\u00e9lectrocardiogramme.\n"
    "\n"
    "Options :\n"
    "  --help, -h       affiche cette aide.\n"
    "  --version        affiche la version.\n"
    "  -platform NOM    syst\u00e8me de fen\u00eatres de Qt (xcb, wayland, offscreen\u2026).\n"
    "  FICHIER          un \u00e9lectrocardiogramme \u00e0 ouvrir dans la fen\u00eatre\n"
    "                   \u00ab Mesure sur le trac\u00e9 \u00bb au d\u00e9marrage.\n"
    "  --exporter       \u00e9crit le rapport dans FICHIER sans ouvrir de fen\u00eatre, comme\n"
    "                   l'ic\u00f4ne d'enregistrement :\n"
    "    TYPE           csv, doc, html, pdf, rtf, txt, xls ou xml ;\n"
    "    SEXE           Masculin, F\u00e9minin, M, H ou F (majuscules ou minuscules) ;\n"
    "    FREQUENCE      fr\u00e9quence cardiaque, entier de 10 \u00e0 500 bats/min ;\n"
    "    QT_MAX         QT maximal, entier de 50 \u00e0 1000 ms ;\n"
    "    QT_MIN         QT minimal, entier de 50 \u00e0 1000 ms ;\n"
    "    --page         corrige (les 27 QT corrig\u00e9s, par d\u00e9faut) ou theorique\n"
    "                   (les 9 QT th\u00e9oriques).\n"
    "                   N'\u00e9crit rien en cas de succ\u00e8s ; sinon un message sur la sortie\n"
    "                   d'erreur, et le code de sortie 1 pour des arguments ou des\n"
    "                   valeurs incorrects, 2 si le fichier n'a pas pu \u00eatre \u00e9crit (un\n"
    "                   fichier d\u00e9j\u00e0 pr\u00e9sent reste alors intact). Seul un fichier\n"
    "                   ordinaire est remplac\u00e9 (\u00e0 travers un lien, le fichier "
    "vis\u00e9).\n"
    "  --csv FICHIER    avec --exporter TYPE DOSSIER : un rapport par ligne de\n"
    "                   FICHIER (\u00ab - \u00bb pour l'entr\u00e9e standard), le CSV de\n"
    "                   tolvenar-calc --csv, lu et v\u00e9rifi\u00e9 comme par lui, avec\n"
    "                   les m\u00eames messages \u00ab ligne N : raison \u00bb. Chaque rapport\n"
    "                   est \u00e9crit dans DOSSIER sous le nom de la colonne patient\n"
    "                   (sans / ni \\, ni < > : \" | ? *, ni caract\u00e8re de contr\u00f4le,\n"
    "                   ni point en t\u00eate, CON, NUL... suivis de _), ou ligne-N sans\n"
    "                   elle ; un nom d\u00e9j\u00e0 donn\u00e9 pendant la m\u00eame "
    "ex\u00e9cution\n"
    "                   (majuscules et minuscules confondues) prend -ligne-N en plus\n"
    "                   et la ligne est signal\u00e9e. Un lien, un tube, un\n"
    "                   p\u00e9riph\u00e9rique ou le fichier lu n'est jamais remplac\u00e9 : la\n"
    "                   ligne est signal\u00e9e. Un fichier qui n'est pas en UTF-8 est\n"
    "                   lu comme du Windows-1252. Code de sortie 1 si une ligne est\n"
    "                   signal\u00e9e, 2 si le dossier, le fichier ou son en-t\u00eate est\n"
    "                   inutilisable ou si un rapport n'a pas pu \u00eatre \u00e9crit\n"
    "                   (la suite n'est alors pas \u00e9crite).\n"
    "  --delimiteur C   avec --csv : s\u00e9parateur des champs du CSV, \u00ab , \u00bb (par\n"
    "                   d\u00e9faut), \u00ab ; \u00bb ou \u00ab tab \u00bb.\n"
    "  --grille IMAGE   la grille du papier ECG trouv\u00e9e sur IMAGE (PNG, JPEG, TIFF,\n"
    "                   BMP, ou PDF rendu \u00e0 300 ppp), sans fen\u00eatre : des lignes\n"
    "                   NOM<TAB>VALEUR (pixels par mm sur les deux axes, rotation en\n"
    "                   degr\u00e9s, couleur, vitesse, gain) ; sinon la raison sur la\n"
    "                   sortie d'erreur et le code de sortie 1.\n"
    "    --page N       la page N d'un PDF ou d'un TIFF (la premi\u00e8re par d\u00e9faut) ;\n"
    "    --vitesse V    25 (par d\u00e9faut) ou 50 mm/s ;\n"
    "    --gain G       gain du trac\u00e9, 10 mm/mV par d\u00e9faut.\n";

// The options of Qt's own that take a value (one dash or two).
constexpr const char *kQtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "display", "geometry",
    "style",        "stylesheet",         "title",         "name",    "visual",
    "qmljsdebugger"};
// These stand alone: the argument after one is still checked, while the argument after a value
// option is skipped.
constexpr const char *kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The first argument that is neither a file nor an option Qt takes, or null.
const char *unknownOption(int argc, char *argv[])
{
    // Strips one or two dashes, cuts the name at the first '=' and compares what is left with both
    // tables, so -platform, --platform and --platform=xcb all match the same entry. The result
    // points into argv.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // An empty argument and a lone dash are not taken for options. Two dashes alone are: their
        // name is empty, matches no entry and is returned as unknown.
        if (arg[0] != '-' || arg[1] == '\0')
            continue;
        const char *name = arg + (arg[1] == '-' ? 2 : 1);
        const char *equals = std::strchr(name, '=');
        // For --platform=xcb the name starts at the p and the length is 8, which leaves the value
        // out.
        const std::size_t length = equals ? std::size_t(equals - name) : std::strlen(name);
        auto is = [&](const char *known) {
            // The lengths must agree first, so the prefix -plat (4 characters) does not pass for
            // platform (8). The comparison is bounded because the name may run on into '=' and a
            // value.
            return std::strlen(known) == length && !std::strncmp(name, known, length);
        };
        if (std::any_of(std::begin(kQtFlags), std::end(kQtFlags), is))
            continue;
        if (std::any_of(std::begin(kQtValueOptions), std::end(kQtValueOptions), is)) {
            // In "-platform xcb" the value is the next argument and is stepped over, even if it
            // starts with a dash; in "-platform=xcb" there is nothing to skip. When the value is
            // absent at the end of the line, i merely passes argc and the loop stops.
            if (equals == nullptr)
                ++i; // its value
            continue;
        }
        return arg;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit must fail the write, which is reported, rather than
    // kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both commands must be recognised before unknownOption runs, since --grille and --exporter
    // are in neither of its tables and would be refused. What the command returns is the exit
    // status.
    if (tolvenar::app::IsGridCommand(argc, argv))
        return tolvenar::app::RunGridCommand(argc, argv);
    if (tolvenar::app::IsReportCommand(argc, argv))
        return tolvenar::app::RunReportCommand(argc, argv);
    // Answered before the application object exists: they need no display.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::cout << kHelp;
        return 0;
    }
    // Accepted only as the sole argument; followed by another one, it goes on to unknownOption and
    // is refused there.
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        // TOLVENAR_VERSION has to expand to a string literal, as it is joined to its neighbours at
        // compile time.
        std::cout << "tolvenar " TOLVENAR_VERSION "\n";
        return 0;
    }

    // The file list below drops whatever starts with a dash, so without this check a mistyped
    // option would vanish without a word.
    if (const char *unknown = unknownOption(argc, argv)) {
        std::cerr << "tolvenar : option inconnue '" << unknown
                  << "'\nEssayez \u00ab tolvenar --help \u00bb.\n";
        return 2;
    }

    // Declared before the application because Qt keeps using argc and argv for as long as the
    // application object exists.
    tolvenar::ui::PlatformArguments arguments(argc, argv);
    tolvenar::ui::Application app(arguments.argc(), arguments.argv());

    // A second launch raises the running calculator and hands it its files.
    QStringList files = app.arguments().mid(1);
    files.removeIf([](const QString &a) { return a.startsWith(QLatin1Char('-')); });
    tolvenar::ui::SingleInstance single;
    // True ends this process with success, before any window is built. Only a launch that could
    // not hand over goes on to listen for later ones.
    if (single.handOver(files))
        return 0;
    single.listen();

    // The windows, once each and in this order, for the life of the process;
    // what the main window's first frame does not show (the contents of the
    // two windows opened from the icons, the width of the captions of the
    // other result pages) is made once that frame is shown.
    tolvenar::ui::TForm1 form1(app.decimalSeparator(), nullptr,
                               tolvenar::ui::TForm1::HiddenCaptions::SizedAfterFirstFrame);
    tolvenar::ui::TProposForm propos(nullptr, tolvenar::ui::ReferenceDialog::Contents::Later);
    tolvenar::ui::TFormuleForm formules(nullptr, tolvenar::ui::ReferenceDialog::Contents::Later);
    // The two dialogs are captured by reference; they are locals of main and so outlive the event
    // loop.
    tolvenar::ui::afterFirstFrame(&form1, [&propos, &formules] {
        propos.buildContents();
        formules.buildContents();
    });
    // Reads the window's field when a report asks for it, so a report shows the values of that
    // moment and not those at start-up. WriteReport gives the same report classes a table instead.
    auto fields = [&form1](const QString &name) { return form1.fieldText(name); };
    tolvenar::reports::TQuickReportImage quickReportImage(fields);
    tolvenar::reports::TQuickReportImageBis quickReportImageBis(fields);

    // The window is given its dialogs and reports before it is shown, so it is complete by the
    // time the user can reach it.
    form1.setReferenceWindows(&propos, &formules);
    form1.setReports(&quickReportImage, &quickReportImageBis);
    // Queued, so that quit runs from the event loop once the code that emitted the signal has
    // returned. A request made before exec also waits for the loop, whereas a direct call to quit
    // would have no effect then.
    QObject::connect(&form1, &tolvenar::ui::TForm1::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    // A file named on the command line, or handed over by a second launch,
    // opens in the measuring window.
    // Its library, loaded then, may be missing: the error box says so.
    const auto openFile = [&form1](const QString &file) {
        tolvenar::ui::runCommand([&form1, &file] { form1.tracing()->openFile(file); });
    };
    // With form1 as the context object the connection ends when the window is destroyed, so the
    // lambda cannot be called with a dangling reference to it.
    QObject::connect(&app, &tolvenar::ui::Application::openFileRequested, &form1, openFile);
    // Of the files named at this launch, only the first is opened.
    if (!files.isEmpty())
        openFile(files.first());
    // Runs in the instance already open when another launch hands over. An empty list only brings
    // the window forward; otherwise each file goes in order through openFileRequested, and so
    // through openFile.
    QObject::connect(&single, &tolvenar::ui::SingleInstance::activated, &form1,
                     [&form1, &app](const QStringList &handed) {
                         // Restores the window if it was minimised; raise and activateWindow alone
                         // would not do that.
                         form1.showNormal();
                         form1.raise();
                         form1.activateWindow();
                         for (const QString &file : handed)
                             emit app.openFileRequested(file);
                     });
    // Once the loop ends, the locals go in reverse order: reports, dialogs and main window first,
    // then the application, as Qt needs widgets destroyed before it, and the argument storage
    // last.
    return app.exec();
}
