// tolvenar-calc: the QT calculation without the window, for one set of
// measures or a CSV file of them.
//
// It never calls setlocale: the separator of the ratios is read from the
// environment on its own, and every number is formatted by the calc library
// with locale-independent conversions.

#include "calc/QTCalculation.h"
#include "tools/Analyse.h"
#include "tools/Batch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tolvenar;

// %CRITERES% is a marker that main replaces before printing. It must stay in the text exactly as
// written, and whatever replaces it has to bring its own line breaks, since none follows the
// marker here.
constexpr std::string_view kHelp =
    "Usage : tolvenar-calc [--separateur ,|.] [--analyse [--criteres NOM]]\n"
    "                      SEXE FREQUENCE QT_MAX QT_MIN\n"
    "        tolvenar-calc [--separateur ,|.] [--analyse [--criteres NOM]]\n"
    "                      --csv [FICHIER|-]\n"
    "        tolvenar-calc --help | --version\n"
    "\n"
    "Calcule l'intervalle RR, la dispersion du QT, les 27 QT corrig\u00e9s, les 9 QT\n"
    "th\u00e9oriques et les deux rapports, comme la fen\u00eatre principale.\n"
    "\n"
    "Avec quatre valeurs, affiche les 40 r\u00e9sultats, un par ligne, sous la forme\n"
    "COMPOSANT<tabulation>TEXTE.\n"
    "\n"
    "  SEXE       Masculin, F\u00e9minin, M, H ou F (majuscules ou minuscules)\n"
    "  FREQUENCE  fr\u00e9quence cardiaque, entier de 10 \u00e0 500 bats/min\n"
    "  QT_MAX     QT maximal, entier de 50 \u00e0 1000 ms\n"
    "  QT_MIN     QT minimal, entier de 50 \u00e0 1000 ms\n"
    "\n"
    "Options :\n"
    "  --csv [FICHIER|-]   lit un fichier CSV (RFC 4180, s\u00e9parateur virgule ;\n"
    "                      l'entr\u00e9e standard sans FICHIER ou avec -) et \u00e9crit sur\n"
    "                      la sortie standard le m\u00eame CSV suivi d'une colonne par\n"
    "                      r\u00e9sultat et d'une colonne erreur.\n"
    "  --separateur ,|.    s\u00e9parateur d\u00e9cimal des rapports ; sinon celui des\n"
    "                      r\u00e9glages r\u00e9gionaux (LC_ALL, LC_NUMERIC, LANG), \u00ab . "
    "\u00bb\n"
    "                      \u00e0 d\u00e9faut.\n"
    "  --analyse           ajoute la classe de chaque QT corrig\u00e9 selon un jeu de\n"
    "                      crit\u00e8res publi\u00e9s, les statistiques des 27 QT corrig\u00e9s\n"
    "                      (minimum, maximum, \u00e9tendue, quartiles, m\u00e9diane, moyenne,\n"
    "                      \u00e9cart type de la population), le nombre de formules\n"
    "                      dans chaque classe et la classe de la dispersion du QT :\n"
    "                      des lignes NOM<tabulation>TEXTE apr\u00e8s les 40 r\u00e9sultats,\n"
    "                      ou des colonnes avant la colonne erreur avec --csv.\n"
    "  --criteres NOM      le jeu de crit\u00e8res de --analyse (l'implique) :\n"
    "%CRITERES%"
    "  --help, -h          affiche cette aide.\n"
    "  --version           affiche la version.\n"
    "\n"
    "Le CSV commence par une ligne d'en-t\u00eate qui nomme les colonnes sexe,\n"
    "frequence, qt_max et qt_min, dans n'importe quel ordre et sans tenir compte\n"
    "de la casse ; les autres colonnes sont recopi\u00e9es telles quelles. Les lignes\n"
    "vides sont ignor\u00e9es ; les fins de ligne CR LF et une marque d'ordre des\n"
    "octets UTF-8 sont conserv\u00e9es dans la sortie. Une ligne incorrecte est\n"
    "\u00e9crite avec des r\u00e9sultats vides et la raison dans la colonne erreur, et\n"
    "signal\u00e9e sur la sortie d'erreur par \u00ab ligne N : raison \u00bb, o\u00f9 N est le\n"
    "num\u00e9ro de la ligne du fichier o\u00f9 elle commence (l'en-t\u00eate est la ligne 1).\n"
    "\n"
    "Code de sortie : 0 si tout est calcul\u00e9, 1 si au moins une ligne du CSV est\n"
    "incorrecte, 2 si les arguments, une valeur, le fichier ou l'en-t\u00eate sont\n"
    "inutilisables.\n";

// Returns the exit status along with printing the message, so that a caller can report and leave
// in one return statement. The message goes to the error stream, which keeps standard output free
// for results.
int Unusable(std::string_view message)
{
    std::cerr << "tolvenar-calc : " << message << "\n"
              << "Essayez \u00ab tolvenar-calc --help \u00bb.\n";
    return tools::kExitUnusable;
}

// Expects at least four values in the order sex, rate, QT max, QT min; main checks the count
// before calling. An unusable value gives status 2 here, whereas a bad CSV row gives 1.
int SingleRun(const std::vector<std::string_view> &values, char decimalSeparator,
              const tools::Analyser *analyser)
{
    calc::TQTMeasures measures;
    const std::string reasons =
        tools::ReadMeasures(values[0], values[1], values[2], values[3], measures);
    // Leaves before anything is written to standard output, so a refused set of measures produces
    // no partial results.
    if (!reasons.empty()) {
        std::cerr << "tolvenar-calc : " << reasons << '\n';
        return tools::kExitUnusable;
    }
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(measures, results, texts, decimalSeparator);
    // The whole text is assembled first and written in one go, with the analysis lines after the
    // results.
    std::string out;
    for (int f = 0; f < calc::QTFieldCount; ++f) {
        const auto field = static_cast<calc::QTField>(f);
        out += calc::ComponentName(field);
        out += '\t';
        out += texts[field];
        out += '\n';
    }
    if (analyser)
        analyser->appendLines(out, measures, results);
    std::cout << out << std::flush;
    // Meaningful only because of the flush above: a full disk or closed output may not show until
    // the buffer is written out.
    return std::cout ? tools::kExitOk : tools::kExitUnusable;
}

int Batch(std::optional<std::string_view> file, char decimalSeparator,
          const tools::Analyser *analyser)
{
    // No file name and "-" both mean standard input. A file really called "-" can be given as
    // "./-".
    if (!file || *file == "-")
        return tools::RunBatch(std::cin, std::cout, std::cerr, decimalSeparator, analyser);
    const std::string path(*file);
    std::error_code ec;
    // Some platforms let a directory be opened as a stream and fail only on reading, so it is
    // tested for beforehand. With the error_code overload a missing path does not throw; it yields
    // false and the failed open below reports it.
    if (std::filesystem::is_directory(path, ec))
        return Unusable("'" + path + "' est un r\u00e9pertoire");
    // Binary mode keeps CR LF intact where text mode would translate it; RunBatch needs to see the
    // line ends to reproduce them.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Unusable("impossible de lire '" + path + "'");
    return tools::RunBatch(in, std::cout, std::cerr, decimalSeparator, analyser);
}

} // namespace

// Reads all arguments before doing any calculation, so options may come before, between or after
// the values. Problems within an option are reported as soon as they are met; the checks that
// depend on the whole command line follow the loop.
int main(int argc, char **argv)
{
    // Has to come before any input or output on the standard streams.
    std::ios::sync_with_stdio(false);

    // Stays empty unless the option is given, which is what lets the environment decide later.
    std::optional<char> separator;
    bool csv = false;
    std::optional<std::string_view> csvFile;
    std::vector<std::string_view> values;
    // Doubles as the switch for the analysis: null means that none was asked for.
    const calc::QtcCriteriaSet *criteria = nullptr;
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options start with "--"; "-" and negative numbers are values.
        const bool isOption = !optionsEnded && arg.size() > 2 && arg.substr(0, 2) == "--";
        // Everything after the first "--" is a value, even a second "--" or "-h".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            // Acts at once, so arguments after --help are not examined, while an error in an
            // earlier one has already ended the run.
            std::string help(kHelp);
            // 10 is the length of the marker %CRITERES%; the two must change together. If the
            // marker were missing, find would return npos and replace would throw.
            help.replace(help.find("%CRITERES%"), 10, tools::CriteriaHelp(24));
            std::cout << help;
            return tools::kExitOk;
        } else if (!optionsEnded && arg == "--version") {
            std::cout << "tolvenar-calc " TOLVENAR_VERSION "\n";
            return tools::kExitOk;
        } else if (isOption && (arg == "--separateur" || arg.starts_with("--separateur="))) {
            std::string_view value;
            if (arg == "--separateur") {
                // The next argument is taken whatever it looks like: "--separateur --help" is
                // refused as a bad separator and does not show the help.
                if (i + 1 >= argc)
                    return Unusable("--separateur attend \u00ab , \u00bb ou \u00ab . \u00bb");
                value = argv[++i];
            } else {
                // An empty value, as in "--separateur=", is caught by the check below.
                value = arg.substr(std::string_view("--separateur=").size());
            }
            if (value != "," && value != ".")
                return Unusable("--separateur attend \u00ab , \u00bb ou \u00ab . \u00bb, pas '" +
                                std::string(value) + "'");
            // The value is now known to be exactly one character. When the option is repeated, the
            // last one wins.
            separator = value[0];
        } else if (isOption && arg == "--analyse") {
            // Sets the default only when no set has been chosen, so --analyse after --criteres
            // does not undo the choice; a later --criteres replaces the default.
            if (!criteria)
                criteria = &calc::DefaultQtcCriteriaSet();
        } else if (isOption && (arg == "--criteres" || arg.starts_with("--criteres="))) {
            std::string_view name;
            if (arg == "--criteres") {
                if (i + 1 >= argc)
                    return Unusable("--criteres attend un nom : " + tools::CriteriaNames());
                name = argv[++i];
            } else {
                name = arg.substr(std::string_view("--criteres=").size());
            }
            // The lookup gives null for an unknown name, and criteria must not stay null here, or
            // the request for an analysis would be dropped silently.
            criteria = calc::FindQtcCriteriaSet(name);
            if (!criteria)
                return Unusable("crit\u00e8res inconnus '" + std::string(name) + "' (" +
                                tools::CriteriaNames() + ")");
        } else if (isOption && arg == "--csv") {
            if (csv)
                return Unusable("--csv donn\u00e9 deux fois");
            csv = true;
            if (i + 1 < argc) {
                const std::string_view next = argv[i + 1];
                // The file name is optional, so the next argument is taken unless it starts with
                // "--". In "--csv Masculin 72 400 360", Masculin becomes the file and the three
                // numbers left over are refused after the loop. A file whose name starts with "--"
                // needs a path such as "./--x".
                if (next == "-" || !next.starts_with("--")) {
                    csvFile = next;
                    ++i;
                }
            }
        } else if (isOption) {
            // Must stay after all the known options, as it catches whatever else starts with "--".
            return Unusable("option inconnue '" + std::string(arg) + "'");
        } else {
            // The views point into argv, which lasts as long as the program, so nothing needs
            // copying.
            values.push_back(arg);
        }
    }

    // An explicit option takes precedence, and the environment is not consulted at all in that
    // case.
    const char decimalSeparator = separator ? *separator : calc::DecimalSeparatorFromEnvironment();

    std::optional<tools::Analyser> analyser;
    // Built only after the loop because --separateur may follow --criteres on the command line,
    // and the analyser needs the final separator.
    if (criteria)
        analyser.emplace(*criteria, decimalSeparator);
    // Points into the optional above, which outlives both kinds of run; null tells them to leave
    // the analysis out.
    const tools::Analyser *analyse = analyser ? &*analyser : nullptr;

    if (csv) {
        // Tested before the count of four, so that stray values next to --csv get a message of
        // their own.
        if (!values.empty())
            return Unusable("--csv ne prend pas de valeurs en plus du fichier");
        return Batch(csvFile, decimalSeparator, analyse);
    }
    // SingleRun indexes the values without checking, so this test is what guarantees that all four
    // exist.
    if (values.size() != 4)
        return Unusable("il faut quatre valeurs : SEXE FREQUENCE QT_MAX QT_MIN");
    return SingleRun(values, decimalSeparator, analyse);
}
