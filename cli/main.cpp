// SPDX-License-Identifier: GPL-3.0-or-later
// tolvenar-calc: the QT calculation without the window, for one set of
// measures or a CSV file of them.
//
// It never calls setlocale: the separator of the ratios is read from the
// environment on its own, and every number is formatted by the calc library
// with locale-independent conversions.

#include "calc/MeasureInput.h"
#include "calc/QTCalculation.h"
#include "cli/Analyser.h"
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/EcgModule.h"
#include "cli/Io.h"
#include "cli/Messages.h"
#include "cli/SingleRun.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tolvenar;

// Turns the command line into one run of the calculator and its exit status. main parses the
// arguments, reports an error or the notes through Program, and passes the rest to run, which
// settles the decimal separator and the analyser once and then branches on the mode. Results go to
// m_out and messages to m_err, both owned by Program and shared by its methods. The help text
// holds a placeholder that is filled in just before it is written.
constexpr std::string_view kHelp =
    "Usage : tolvenar-calc [--separateur ,|.] [--analyse [--criteres NOM]]\n"
    "                      SEXE FREQUENCE QT_MAX QT_MIN\n"
    "        tolvenar-calc [--separateur ,|.] [--delimiteur ,|;|tab]\n"
    "                      [--analyse [--criteres NOM]] --csv [FICHIER|-]\n"
    "        tolvenar-calc [--separateur ,|.] [--delimiteur ,|;|tab] [--sexe SEXE]\n"
    "                      [--analyse [--criteres NOM]] --ecg FICHIER...\n"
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
    "  --csv [FICHIER|-]   lit un fichier CSV (RFC 4180, voir --delimiteur ;\n"
    "                      l'entr\u00e9e standard sans FICHIER ou avec -) et \u00e9crit sur\n"
    "                      la sortie standard le m\u00eame CSV suivi d'une colonne par\n"
    "                      r\u00e9sultat et d'une colonne erreur.\n"
    "  --ecg FICHIER...    mesure chaque ECG num\u00e9rique (DICOM, HL7 aECG, EDF ou\n"
    "                      CSV d'\u00e9chantillons) : lignes ecg_frequence, ecg_rr_moyen,\n"
    "                      ecg_qt_global, ecg_qt_max, ecg_qt_min, ecg_qt_<d\u00e9rivation>\n"
    "                      et ecg_sexe (ms entiers), puis les 40 r\u00e9sultats de la\n"
    "                      fr\u00e9quence arrondie au battement et des QT arrondis \u00e0\n"
    "                      5 ms ; une ligne CSV par fichier s'il y en a plusieurs.\n"
    "  --sexe SEXE         le sexe des ECG dont le fichier ne le donne pas.\n"
    "  --delimiteur D      s\u00e9parateur des champs du CSV, en entr\u00e9e et en\n"
    "                      sortie : \u00ab , \u00bb (par d\u00e9faut), \u00ab ; \u00bb ou \u00ab "
    "tab \u00bb.\n"
    "  --separateur ,|.    s\u00e9parateur d\u00e9cimal des rapports ; sinon celui des\n"
    "                      r\u00e9glages r\u00e9gionaux (LC_ALL, LC_NUMERIC, LANG), \u00ab . "
    "\u00bb\n"
    "                      \u00e0 d\u00e9faut.\n"
    "  --analyse           ajoute la classe du QTc de la formule pour laquelle le\n"
    "                      jeu de crit\u00e8res a \u00e9t\u00e9 \u00e9crit (classe_criteres,\n"
    "                      formule_criteres), puis, en contr\u00f4le, celle de chaque QT\n"
    "                      corrig\u00e9 selon les m\u00eames seuils (hors de 200 \u00e0 800 ms :\n"
    "                      non class\u00e9), les statistiques des 27 QT corrig\u00e9s\n"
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
    "frequence (ou fr\u00e9quence), qt_max et qt_min, dans n'importe quel ordre et\n"
    "sans tenir compte de la casse ; les autres colonnes sont recopi\u00e9es telles\n"
    "quelles. Un enregistrement compte au plus 65536 octets. Les lignes\n"
    "vides sont ignor\u00e9es ; les fins de ligne CR LF et une marque d'ordre des\n"
    "octets UTF-8 sont conserv\u00e9es dans la sortie. Une ligne incorrecte est\n"
    "\u00e9crite avec des r\u00e9sultats vides et la raison dans la colonne erreur, et\n"
    "signal\u00e9e sur la sortie d'erreur par \u00ab ligne N : raison \u00bb, o\u00f9 N est le\n"
    "num\u00e9ro de la ligne du fichier o\u00f9 elle commence (l'en-t\u00eate est la ligne 1).\n"
    "\n"
    "Code de sortie : 0 si tout est calcul\u00e9, 1 si au moins une ligne du CSV est\n"
    "incorrecte, 2 si les arguments, une valeur, le fichier ou l'en-t\u00eate sont\n"
    "inutilisables, si la lecture ou l'\u00e9criture \u00e9choue, si un enregistrement\n"
    "d\u00e9passe 65536 octets ou si un guillemet non ferm\u00e9 absorbe les lignes\n"
    "suivantes jusqu'\u00e0 la fin de l'entr\u00e9e.\n";

// Owns the two sinks for the whole run, so that parse errors, notes and the messages of the
// calculation pass through the same m_err.
class Program
{
public:
    Program() : m_out(STDOUT_FILENO), m_err(STDERR_FILENO, std::size_t{1} << 16) {}
    // Only the messages are flushed here. Output has to be flushed earlier, as FinishOutput does,
    // because a destructor can no longer change the exit status.
    ~Program() { m_err.flush(); }

    int run(const cli::Arguments &a);
    int unusable(std::string_view message);
    void note(std::string_view message)
    {
        m_err.write("tolvenar-calc : " + std::string(message) + "\n");
    }

private:
    int batch(const std::optional<std::string> &file, const cli::BatchOptions &options);
    int help();

    cli::FdSink m_out;
    cli::FdSink m_err;
};

// Returns the status as well as writing the message, so that a caller can report and leave in one
// statement.
int Program::unusable(std::string_view message)
{
    m_err.write("tolvenar-calc : " + std::string(message) + "\n" +
                "Essayez \u00ab tolvenar-calc --help \u00bb.\n");
    return cli::kExitUnusable;
}

// No file name and "-" both mean standard input, which is not closed here; a descriptor opened
// here is closed before either of the returns that follow a successful open.
int Program::batch(const std::optional<std::string> &file, const cli::BatchOptions &options)
{
    // The rows' messages name the program, as a single run's do.
    cli::PrefixedLines diagnostics(m_err, "tolvenar-calc : ");
    if (!file || *file == "-") {
        cli::FdSource in(STDIN_FILENO);
        return cli::RunBatch(in, m_out, diagnostics, options);
    }
    // Quoted and escaped once for both messages below. open gets the raw name, since an escaped
    // one could name another file.
    const std::string shown = "'" + cli::EscapeControls(*file) + "'";
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    // unusable writes to m_err directly and adds the program's name itself; sent through
    // diagnostics, the name would come twice.
    if (fd < 0)
        return unusable("impossible de lire " + shown + " : " + cli::FrenchReason(errno));
    struct stat info
    {
    };
    // Opening a directory with O_RDONLY succeeds and only reading it fails, so it is told apart
    // here. When fstat itself fails, the file is read all the same.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return unusable(shown + " est un r\u00e9pertoire");
    }
    cli::FdSource in(fd);
    // The status is kept in a variable so that the descriptor stays open until the batch has
    // finished reading.
    const int status = cli::RunBatch(in, m_out, diagnostics, options);
    ::close(fd);
    return status;
}

int Program::help()
{
    std::string text(kHelp);
    // 10 is the length of %CRITERES%. The placeholder must stay in kHelp: without it find returns
    // npos and replace throws std::out_of_range.
    text.replace(text.find("%CRITERES%"), 10, cli::CriteriaHelp(24));
    m_out.write(text);
    return cli::FinishOutput(m_out, m_err);
}

int Program::run(const cli::Arguments &a)
{
    // A separator given as an argument wins; the environment is asked only when there is none.
    const char decimalSeparator =
        a.decimalSeparator ? *a.decimalSeparator : calc::DecimalSeparatorFromEnvironment();
    // Declared outside the switch, so that the pointer taken from it stays valid until the chosen
    // mode has returned. It stays empty unless criteria were given.
    std::optional<cli::Analyser> analyser;
    if (a.criteria)
        analyser.emplace(*a.criteria, decimalSeparator);
    // Null tells each mode to leave the analysis out.
    const cli::Analyser *analyse = analyser ? &*analyser : nullptr;
    switch (a.mode) {
    case cli::Mode::Help:
        return help();
    case cli::Mode::Version:
        // TOLVENAR_VERSION has to be a string literal macro, since it is joined to its neighbours
        // at compile time.
        m_out.write("tolvenar-calc " TOLVENAR_VERSION "\n");
        return cli::FinishOutput(m_out, m_err);
    case cli::Mode::Batch:
        return batch(a.csvFile, {decimalSeparator, a.delimiter, analyse});
    case cli::Mode::Ecg:
        return cli::RunEcgFromLibrary(a.values, {decimalSeparator, a.delimiter, analyse, a.ecgSex},
                                      m_out, m_err);
    // The single run is the return after the switch, so that each path out of run gives a status.
    case cli::Mode::Single:
        break;
    }
    return cli::RunSingle(a.values, decimalSeparator, analyse, m_out, m_err);
}

} // namespace

int main(int argc, char **argv)
{
    // Leaves out argv[0]. The views point into argv, whose strings last until the program ends.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Built before parsing, so that a parse error already has a sink to go to. It is destroyed
    // after the return value has been worked out, and that flushes the remaining messages.
    Program program;
    const cli::ParsedArguments parsed = cli::ParseArguments(args);
    // An error ends the run here, so notes from the same parse are not written.
    if (!parsed.error.empty())
        return program.unusable(parsed.error);
    // Notes do not stop the run; they are written ahead of its own messages.
    for (const std::string &note : parsed.notes)
        program.note(note);
    return program.run(parsed.arguments);
}
