// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line calculator's single-run and CSV modes, run as a user runs them.

#include "CliRun.h"
#include "calc/QTCalculation.h"
#include "support/ReferenceSheet.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace tolvenar::calc;
using tolvenar::testing::Cli;
using tolvenar::testing::Outcome;
namespace fs = std::filesystem;

// The third reference run, Masculin 75 420 380, in output order.
const std::string kMale75French = "EDITINTERVALLE\t800\n"
                                  "EditDISPERSION\t40\n"
                                  "EDITBAZETT\t469\n"
                                  "EDITFRIDERICIA\t452\n"
                                  "EditMAXCOR\t0,93\n"
                                  "EDITHODGES\t446\n"
                                  "EDITKARJALAINEN\t456\n"
                                  "EDITRAUTAHARJU\t455\n"
                                  "EDITSAGIE\t450\n"
                                  "EditTABO\t457\n"
                                  "EditVANDEWATER\t437\n"
                                  "EditADAMS\t450\n"
                                  "EditLECOCQ\t439\n"
                                  "EditLJUNG\t460\n"
                                  "EditSARMA\t451\n"
                                  "EditSCHLAMOWITZ\t461\n"
                                  "EditSIMONSON\t448\n"
                                  "EditMALIK\t456\n"
                                  "EditBOUDOLAS\t459\n"
                                  "EditMAYEDA\t480\n"
                                  "EditKAWATAKI\t444\n"
                                  "EditYOSHINAGA\t450\n"
                                  "EditARROWOOD\t454\n"
                                  "EditRICKARDS\t448\n"
                                  "EditKLINGFIELD\t439\n"
                                  "EditWOHLFART\t438\n"
                                  "EditCOBOS\t466\n"
                                  "EditKOVACS\t450\n"
                                  "EditLARSEN\t445\n"
                                  "EditTODT\t440\n"
                                  "EditADAMS2\t369\n"
                                  "EditASHMAN2\t357\n"
                                  "EditBAZETT2\t330\n"
                                  "EditFRIDERICIA2\t349\n"
                                  "EditSCHLAMOWITZ2\t331\n"
                                  "EditAKHRAS2\t381\n"
                                  "EditLJUNG2\t340\n"
                                  "EditRAUTAHARJU2\t374\n"
                                  "EditQTINDEX\t1,12\n"
                                  "EditSHIPLEY2\t355\n";

// Turns the French reference text into the one expected with a decimal point. Both ratios must be
// present in the text: a failed find would make replace throw. The new text has the same four
// characters, so nothing else moves.
std::string WithPoint(std::string text)
{
    for (const char *ratio : {"0,93", "1,12"})
        text.replace(text.find(ratio), 4, std::string(ratio).replace(1, 1, "."));
    return text;
}

// The decimal separator comes from the environment when no option gives it: a comma for a French
// locale, a point for an English one or for none.
TEST_F(Cli, SingleRunFollowsRegionalSeparator)
{
    const Outcome fr = Run({"Masculin", "75", "420", "380"}, {}, {"LC_ALL=fr_FR.UTF-8"});
    EXPECT_EQ(fr.status, 0) << fr.err;
    EXPECT_EQ(fr.out, kMale75French);
    EXPECT_EQ(fr.err, "");

    // LANG alone is set here, so the locale must also be found when LC_ALL is absent.
    const Outcome en = Run({"Masculin", "75", "420", "380"}, {}, {"LANG=en_US.UTF-8"});
    EXPECT_EQ(en.out, WithPoint(kMale75French));
    // The empty third argument starts the program with no environment variable at all, not with
    // the default LC_ALL=C.
    EXPECT_EQ(Run({"Masculin", "75", "420", "380"}, {}, {}).out, WithPoint(kMale75French));
}

// Checks the option against a locale that would choose the opposite character, in both directions;
// otherwise an ignored option would go unnoticed.
TEST_F(Cli, SeparatorOptionOverridesLocale)
{
    const std::vector<std::string> fr = {"LC_ALL=fr_FR.UTF-8"};
    EXPECT_EQ(Run({"--separateur", ".", "Masculin", "75", "420", "380"}, {}, fr).out,
              WithPoint(kMale75French));
    // Also covers the "--separateur=" spelling and the one-letter sex "h", which must give the
    // same output as "Masculin".
    EXPECT_EQ(Run({"--separateur=,", "h", "75", "420", "380"}, {}, {"LC_ALL=C"}).out,
              kMale75French);
}

// Unusable arguments end with status 2, a message on standard error and nothing on standard
// output, so a script cannot mistake a partial result for a good one.
TEST_F(Cli, SingleRunRejectsUnusableArguments)
{
    struct Case
    {
        std::vector<std::string> args;
        // Matched as the beginning of stderr, so a case may stop early, as "il faut quatre
        // valeurs" does, and leave the rest of the text free.
        std::string message; // a line of stderr
    };
    // The limits are inclusive and checked per value: 49 and 1001 fall just outside 50 to 1000,
    // and both are reported in one message, joined by " ; ". The value -5 is refused as out of
    // range, not as an unknown option.
    const Case cases[] = {
        {{"Masculin", "501", "420", "380"},
         "tolvenar-calc : frequence : 501 hors des limites (10 \u00e0 500)\n"},
        {{"Masculin", "75", "49", "1001"},
         "tolvenar-calc : qt_max : 49 hors des limites (50 \u00e0 1000) ; qt_min : 1001 hors "
         "des limites (50 \u00e0 1000)\n"},
        {{"Masculin", "-5", "420", "380"},
         "tolvenar-calc : frequence : -5 hors des limites (10 \u00e0 500)\n"},
        {{"Masculin", "75.0", "420", "380"},
         "tolvenar-calc : frequence : '75.0' n'est pas une valeur enti\u00e8re correcte\n"},
        {{"Homme", "75", "420", "380"},
         "tolvenar-calc : sexe : 'Homme' inconnu (Masculin, F\u00e9minin, M, F ou H)\n"},
        {{"Masculin", "75", "420"}, "tolvenar-calc : il faut quatre valeurs"},
        {{"--separateur", ";", "M", "75", "420", "380"}, "tolvenar-calc : --separateur attend"},
        {{"--verbose", "M", "75", "420", "380"}, "tolvenar-calc : option inconnue '--verbose'"},
        {{}, "tolvenar-calc : il faut quatre valeurs"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.out, "") << c.message;
        // A find result of 0 means that the message opens the output, with nothing printed before
        // it.
        EXPECT_EQ(o.err.find(c.message), 0u) << o.err;
    }
}

// Every accepted spelling must give the same output as the full word, and near misses must be
// refused rather than guessed.
TEST_F(Cli, SexSpellings)
{
    const std::string male = Run({"Masculin", "75", "420", "380"}).out;
    const std::string female = Run({"F\u00e9minin", "75", "420", "380"}).out;
    // The comparisons below would prove nothing if both sexes gave the same output, so the test
    // stops here in that case.
    ASSERT_NE(male, female);
    for (const char *sex : {"MASCULIN", "masculin", "M", "m", "H", "h"})
        EXPECT_EQ(Run({sex, "75", "420", "380"}).out, male) << sex;
    // Letter case is ignored for the accented letter too, although it takes two bytes in UTF-8.
    for (const char *sex : {"F\u00c9MININ", "f\u00e9minin", "F\u00e9MiNiN", "F", "f"})
        EXPECT_EQ(Run({sex, "75", "420", "380"}).out, female) << sex;
    // The accent is required: "Feminin" is refused, as are the empty string and a word that merely
    // starts like a valid one.
    for (const char *sex : {"Feminin", "", "Masculine", "MF"})
        EXPECT_EQ(Run({sex, "75", "420", "380"}).status, 2) << sex;
}

TEST_F(Cli, HelpIsFrench)
{
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.status, 0);
    // The usage line must come first, while the second check looks for its phrase anywhere in the
    // help.
    EXPECT_EQ(o.out.find("Usage : tolvenar-calc"), 0u);
    EXPECT_NE(o.out.find("num\u00e9ro de la ligne du fichier"), std::string::npos);
}

// A full disk is never a success, in every mode.
TEST_F(Cli, WriteFailuresAreReported)
{
    const std::string full =
        "tolvenar-calc : \u00e9criture impossible de la sortie : plus de place "
        "sur le p\u00e9riph\u00e9rique\n";
    // Given as standard input to all three runs, though it matters to the --csv run alone.
    const std::string csv = "sexe,frequence,qt_max,qt_min\nM,75,420,380\n";
    const std::vector<std::string> runs[] = {
        {"M", "75", "420", "380"},
        {"--help"},
        {"--csv"},
    };
    for (const auto &args : runs) {
        // On Linux, writing to /dev/full fails with "no space left on device", which gives a full
        // disk without filling one.
        const Outcome o = Run(args, csv, {"LC_ALL=C"}, "/dev/full");
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.err, full) << args[0];
    }
}

// A value cannot forge a line of the diagnostics or cut one short.
TEST_F(Cli, EchoedValuesAreEscaped)
{
    // The literal is split after \x01 because a hexadecimal escape takes every hex digit that
    // follows; joined, the 5 would become part of the escape.
    const Outcome o = Run({"M\nligne 9 : faux",
                           "7\x01"
                           "5",
                           "420", "380"});
    EXPECT_EQ(o.status, 2);
    // The line feed comes back as a backslash and an n, and the control byte as \x01, so the whole
    // diagnostic stays on one line.
    EXPECT_EQ(o.err, "tolvenar-calc : sexe : 'M\\nligne 9 : faux' inconnu (Masculin, "
                     "F\u00e9minin, M, F ou H) ; frequence : '7\\x015' n'est pas une valeur "
                     "enti\u00e8re correcte\n");
}

// The header line of the output after the given input columns.
std::string OutputHeader(const std::string &inputColumns)
{
    // The output repeats the input columns, adds one column per result in QTField order, and ends
    // with the error column.
    std::string h = inputColumns;
    for (int f = 0; f < QTFieldCount; ++f)
        h += "," + std::string(ComponentName(static_cast<QTField>(f)));
    return h + ",erreur";
}

std::vector<std::string> Lines(const std::string &text)
{
    // Splits at line feeds. The final one yields no extra empty entry, so the size is the number
    // of lines; a carriage return would stay in the text.
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

// One bad row does not stop a batch: it stays in the output with empty results and its error, is
// reported on stderr by line number, and makes the final status 1.
TEST_F(Cli, BatchKeepsBadRowsAndReportsThem)
{
    const std::string input = "sexe,frequence,qt_max,qt_min,patient\n"
                              "Masculin,75,420,380,a\n"
                              "X,75,420,380,b\n"
                              "M,75,abc,380,c\n"
                              "F,600,420,380,d\n"
                              "M,75,420\n"
                              "M,75,420,380,e,extra\n"
                              "M,,420,380,f\n";
    const Outcome o = Run({"--csv", File("in.csv", input).string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(
        o.err,
        "tolvenar-calc : ligne 3 : sexe : 'X' inconnu (Masculin, F\u00e9minin, M, F ou H)\n"
        "tolvenar-calc : ligne 4 : qt_max : 'abc' n'est pas une valeur enti\u00e8re correcte\n"
        "tolvenar-calc : ligne 5 : frequence : 600 hors des limites (10 \u00e0 500)\n"
        "tolvenar-calc : ligne 6 : 3 champs au lieu de 5 ; qt_min : valeur absente\n"
        "tolvenar-calc : ligne 7 : 6 champs au lieu de 5\n"
        "tolvenar-calc : ligne 8 : frequence : valeur absente\n");
    const std::vector<std::string> lines = Lines(o.out);
    // One header and seven rows, good or bad: no input row may vanish. It is an assertion because
    // the checks below index into the vector.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], OutputHeader("sexe,frequence,qt_max,qt_min,patient"));
    // The 46 characters cover the five input columns and the first six results. The ratio has a
    // point because Run sets LC_ALL=C by default.
    EXPECT_EQ(lines[1].substr(0, 46), "Masculin,75,420,380,a,800,40,469,452,0.93,446,");
    EXPECT_EQ(lines[1].back(), ',') << "a good row has an empty erreur";
    // Each empty result is followed by its comma, so QTFieldCount commas lead right up to the
    // error column.
    const std::string empties(QTFieldCount, ',');
    // The message contains commas and is therefore quoted; the messages of the next two rows have
    // none and stay bare.
    EXPECT_EQ(lines[2], "X,75,420,380,b," + empties +
                            "\"sexe : 'X' inconnu (Masculin, F\u00e9minin, M, F ou H)\"");
    // The row had three fields out of five. The two missing ones are written empty, so that
    // results and error stay under their own headings.
    EXPECT_EQ(lines[5],
              "M,75,420,,," + empties + "3 champs au lieu de 5 ; qt_min : valeur absente");
    // The sixth field, "extra", is left out of the output for the same reason: kept, it would push
    // every later column one place to the right.
    EXPECT_EQ(lines[6], "M,75,420,380,e," + empties + "6 champs au lieu de 5");
}

// Covers the two ends of the status range: 0 when every row is good, and 2 when the input or its
// header cannot be used at all.
TEST_F(Cli, BatchExitStatuses)
{
    // The columns are found by name, in any order and any letter case.
    const std::string good = "QT_MIN,Sexe,FREQUENCE,qt_max\n400,F,60,400\n";
    const Outcome ok = Run({"--csv", "-"}, good);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    EXPECT_EQ(Run({"--csv"}, good).out, ok.out) << "standard input without a file name";

    struct Case
    {
        std::string input;
        std::string message;
    };
    // Each header problem names its column. Names differing in letter case count as duplicates, as
    // "sexe" and "Sexe" do, and a single-column header containing semicolons earns a hint about
    // --delimiteur.
    const Case unusable[] = {
        {"", "entr\u00e9e vide : aucun en-t\u00eate\n"},
        {"\n\n", "entr\u00e9e vide : aucun en-t\u00eate\n"},
        {"sexe,frequence,qt_max\nM,60,400\n",
         "ligne 1 : en-t\u00eate incorrect : colonne qt_min absente\n"},
        {"sexe,frequence,qt_max,qt_min,Sexe\n",
         "ligne 1 : en-t\u00eate incorrect : colonne sexe en double\n"},
        {"sexe,\"frequence,qt_max,qt_min\n",
         "ligne 1 : en-t\u00eate incorrect : guillemet non ferm\u00e9\n"},
        {"\xEF\xBB\xBFid;sexe;frequence;qt_max;qt_min\n",
         "ligne 1 : en-t\u00eate incorrect : colonne sexe absente ; colonne frequence absente ; "
         "colonne qt_max absente ; colonne qt_min absente (s\u00e9parateur de champs "
         "diff\u00e9rent ? essayez --delimiteur ';')\n"},
    };
    for (const Case &c : unusable) {
        const Outcome o = Run({"--csv"}, c.input);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.err, "tolvenar-calc : " + c.message);
    }
    // An unreadable file is a problem with the command line, so the message is followed by the
    // pointer to --help, which the header errors above do not have.
    const Outcome missing = Run({"--csv", (m_dir / "absent.csv").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "tolvenar-calc : impossible de lire '" +
                               (m_dir / "absent.csv").string() +
                               "' : fichier ou r\u00e9pertoire inexistant\n"
                               "Essayez \u00ab tolvenar-calc --help \u00bb.\n");
    // A link that points to itself makes opening fail with ELOOP, an error a test can provoke
    // without special rights.
    fs::create_symlink("loop.csv", m_dir / "loop.csv");
    EXPECT_NE(Run({"--csv", (m_dir / "loop.csv").string()})
                  .err.find("' : trop de niveaux de liens symboliques\n"),
              std::string::npos);
    // A directory given as the file must fail too, even though the path exists.
    EXPECT_EQ(Run({"--csv", m_dir.string()}).status, 2);
    EXPECT_EQ(Run({"--csv", "-", "M"}, good).status, 2);
}

// Sends awkward but valid CSV through a batch and compares the complete output byte for byte, so
// that a change in quoting, line ends or the byte order mark shows.
TEST_F(Cli, BatchQuotingRoundTrip)
{
    // Byte order mark, CR LF line ends, quoted separators, doubled quotes and a
    // line break inside a quoted pass-through field; the row after it starts on
    // line 5. The output keeps the mark and the line ends.
    const std::string input =
        "\xEF\xBB\xBF"
        "\"nom, pr\u00e9nom\",qt_max,QT_MIN,frequence,sexe,\"note \"\"x\"\"\"\r\n"
        "\"Dupont, Jean\",420,380,75,Masculin,\"ligne 1\r\nligne 2\"\r\n"
        "\"\",420,380,75,\"Z\",\"\"\"\"\r\n"
        "\r\n";
    // A comma as decimal separator is also the field delimiter, which forces the ratios to be
    // quoted in the output.
    const Outcome o = Run({"--csv", "--separateur", ","}, input);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "tolvenar-calc : ligne 4 : sexe : 'Z' inconnu (Masculin, F\u00e9minin, M, F ou H)\n");

    TQTResults r;
    TQTTexts t;
    // The expected results come from the library itself, so this test is about the CSV form and
    // not about the figures.
    CalculateQT({"Masculin", 75, 420, 380}, r, t, ',');
    std::string results;
    for (int f = 0; f < QTFieldCount; ++f) {
        const std::string &text = t[static_cast<QTField>(f)];
        results += (text.find(',') != std::string::npos ? "\"" + text + "\"" : text) + ",";
    }
    // Data fields are quoted again just where needed: "Z" loses its quotes and the quoted empty
    // field becomes bare, while the name with a comma and the lone quote character keep theirs.
    // The blank last line of the input produces no row.
    const std::string expected =
        "\xEF\xBB\xBF" +
        OutputHeader("\"nom, pr\u00e9nom\",qt_max,QT_MIN,frequence,sexe,\"note \"\"x\"\"\"") +
        "\r\n"
        "\"Dupont, Jean\",420,380,75,Masculin,\"ligne 1\r\nligne 2\"," +
        results +
        "\r\n"
        ",420,380,75,Z,\"\"\"\"," +
        std::string(QTFieldCount, ',') +
        "\"sexe : 'Z' inconnu (Masculin, F\u00e9minin, M, F ou H)\"\r\n";
    EXPECT_EQ(o.out, expected);
}

// Every input of the main window's domain for QT min 400: the batch agrees with
// the library row for row, and with the single-run mode where sampled.
TEST_F(Cli, BatchOverWholeDomainAgreesWithLibrary)
{
    // Builds 2 sexes by 491 rates by 191 QT values, 187562 rows, sent through a single process;
    // one process per row would be far too slow.
    std::string input = "sexe,frequence,qt_max,qt_min\n";
    for (const char *sex : {"M", "F"})
        for (int hr = 10; hr <= 500; ++hr)
            for (int qt = 50; qt <= 1000; qt += 5)
                input += std::string(sex) + "," + std::to_string(hr) + "," + std::to_string(qt) +
                         ",400\n";
    const Outcome o =
        Run({"--csv", File("domain.csv", input).string()}, {}, {"LC_ALL=fr_FR.UTF-8"});
    // The error text is cut to 500 characters because a general failure could bring a message for
    // each row.
    ASSERT_EQ(o.status, 0) << o.err.substr(0, 500);

    std::istringstream lines(o.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, OutputHeader("sexe,frequence,qt_max,qt_min"));
    TQTResults r;
    TQTTexts t;
    long rows = 0;
    std::string expected;
    for (const char *sex : {"M", "F"}) {
        const std::string item = sex[0] == 'M' ? "Masculin" : "F\u00e9minin";
        for (int hr = 10; hr <= 500; ++hr) {
            for (int qt = 50; qt <= 1000; qt += 5) {
                // The library is given the full word for the sex while the CSV has the letter, and
                // a comma to match the French locale of the run.
                CalculateQT({item, static_cast<double>(hr), static_cast<double>(qt), 400}, r, t,
                            ',');
                expected = std::string(sex) + "," + std::to_string(hr) + "," + std::to_string(qt) +
                           ",400,";
                for (int f = 0; f < QTFieldCount; ++f) {
                    const std::string &text = t[static_cast<QTField>(f)];
                    expected += (text.find(',') != std::string::npos ? "\"" + text + "\"" : text);
                    expected += ',';
                }
                // Assertions rather than expectations: one shifted line would otherwise produce a
                // failure for each row after it.
                ASSERT_TRUE(std::getline(lines, line)) << "missing row " << sex << " " << hr;
                ASSERT_EQ(line, expected) << sex << " " << hr << " " << qt;
                ++rows;
            }
        }
    }
    EXPECT_FALSE(std::getline(lines, line)) << "extra output: " << line;
    // Guards the loops themselves: should their bounds drift, the test would still pass on fewer
    // rows without this count.
    EXPECT_EQ(rows, 2L * 491 * 191);

    // The single-run mode prints the same texts for a spread of rows.
    const std::tuple<const char *, int, int> samples[] = {
        {"M", 10, 50}, {"F", 500, 1000}, {"M", 135, 400}, {"F", 64, 410}, {"M", 499, 985}};
    // The samples must lie on the grid above, with QT max a multiple of 5, or no batch line would
    // match them.
    for (const auto &[sex, hr, qt] : samples) {
        const Outcome single =
            Run({sex, std::to_string(hr), std::to_string(qt), "400"}, {}, {"LC_ALL=fr_FR.UTF-8"});
        std::string batchLine;
        // The prefix runs through ",400," so that whole fields are compared: the row for QT 500
        // cannot be taken for the one for QT 50.
        for (std::istringstream all(o.out); std::getline(all, batchLine);)
            if (batchLine.starts_with(std::string(sex) + "," + std::to_string(hr) + "," +
                                      std::to_string(qt) + ",400,"))
                break;
        std::string fromSingle =
            std::string(sex) + "," + std::to_string(hr) + "," + std::to_string(qt) + ",400,";
        // Rebuilds a CSV row from the single run by dropping each name up to the tab. The comma
        // after the last value stands before the empty error column, as in the batch line.
        for (const std::string &l : Lines(single.out)) {
            const std::string text = l.substr(l.find('\t') + 1);
            fromSingle += (text.find(',') != std::string::npos ? "\"" + text + "\"" : text) + ",";
        }
        EXPECT_EQ(batchLine, fromSingle);
    }
}

// The output's columns, in order, as users' scripts read them.
const char *const kOutputColumns[] = {
    "EDITINTERVALLE",  "EditDISPERSION",  "EDITBAZETT",      "EDITFRIDERICIA",  "EditMAXCOR",
    "EDITHODGES",      "EDITKARJALAINEN", "EDITRAUTAHARJU",  "EDITSAGIE",       "EditTABO",
    "EditVANDEWATER",  "EditADAMS",       "EditLECOCQ",      "EditLJUNG",       "EditSARMA",
    "EditSCHLAMOWITZ", "EditSIMONSON",    "EditMALIK",       "EditBOUDOLAS",    "EditMAYEDA",
    "EditKAWATAKI",    "EditYOSHINAGA",   "EditARROWOOD",    "EditRICKARDS",    "EditKLINGFIELD",
    "EditWOHLFART",    "EditCOBOS",       "EditKOVACS",      "EditLARSEN",      "EditTODT",
    "EditADAMS2",      "EditASHMAN2",     "EditBAZETT2",     "EditFRIDERICIA2", "EditSCHLAMOWITZ2",
    "EditAKHRAS2",     "EditLJUNG2",      "EditRAUTAHARJU2", "EditQTINDEX",     "EditSHIPLEY2",
};

// Removes one surrounding pair of quotes. The size test keeps a lone quote character from being
// counted as both ends; doubled quotes inside are not undone.
std::string Unquoted(std::string text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Splits a CSV line whose only quoted fields are the two ratios ("0,93").
std::vector<std::string> CsvFields(const std::string &line)
{
    // Starting with one empty field means that a comma at the end of the line yields a last empty
    // field, which is how a good row's error column appears.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        // A comma splits when outside quotes. In "0,93" with its quotes it is kept with the
        // digits, and the quotes are removed after the loop.
        if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    for (std::string &f : fields)
        f = Unquoted(f);
    return fields;
}

// Every column beside its own name, single run and batch, in the reference
// runs where no two fields read alike.
TEST_F(Cli, EachColumnCarriesItsOwnValue)
{
    const std::vector<std::string> fr = {"LC_ALL=fr_FR.UTF-8"};
    std::string batch = "sexe,frequence,qt_max,qt_min\n";
    for (const std::size_t run : tolvenar::test::kDistinguishingRuns) {
        const tolvenar::test::Inputs &in = tolvenar::test::kRuns[run];
        // The casts give whole numbers, since the program refuses a spelling such as 75.0.
        const std::vector<std::string> args = {in.sex, std::to_string(static_cast<int>(in.hr)),
                                               std::to_string(static_cast<int>(in.qtMax)),
                                               std::to_string(static_cast<int>(in.qtMin))};
        batch += args[0] + "," + args[1] + "," + args[2] + "," + args[3] + "\n";
        const std::vector<std::string> lines = Lines(Run(args, {}, fr).out);
        // The count is asserted first because the loop uses the same index for the lines and the
        // expected columns.
        ASSERT_EQ(lines.size(), std::size(kOutputColumns)) << in.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], std::string(kOutputColumns[i]) + "\t" +
                                    tolvenar::test::referenceText(kOutputColumns[i], run))
                << in.name;
        }
    }

    // The same runs again as one batch, whose rows follow the order of kDistinguishingRuns.
    const Outcome o = Run({"--csv", "-"}, batch, fr);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 1 + std::size(tolvenar::test::kDistinguishingRuns));
    const std::vector<std::string> header = CsvFields(lines[0]);
    // Four input columns, the results, then the error column; results therefore start at index 4
    // in the header and in each row.
    ASSERT_EQ(header.size(), 4 + std::size(kOutputColumns) + 1);
    for (std::size_t i = 0; i < std::size(kOutputColumns); ++i)
        EXPECT_EQ(header[4 + i], kOutputColumns[i]);
    EXPECT_EQ(header.back(), "erreur");
    for (std::size_t r = 0; r < std::size(tolvenar::test::kDistinguishingRuns); ++r) {
        // r is the row's place in the batch, while run is the index that the reference texts are
        // looked up by; the two need not be equal.
        const std::size_t run = tolvenar::test::kDistinguishingRuns[r];
        const std::vector<std::string> row = CsvFields(lines[1 + r]);
        ASSERT_EQ(row.size(), header.size()) << lines[1 + r];
        for (std::size_t i = 0; i < std::size(kOutputColumns); ++i) {
            EXPECT_EQ(row[4 + i], tolvenar::test::referenceText(kOutputColumns[i], run))
                << kOutputColumns[i] << " in " << tolvenar::test::kRuns[run].name;
        }
        EXPECT_EQ(row.back(), "");
    }
}

} // namespace

using namespace std::string_literals;

// What a hostile or odd value makes of a message: the NUL byte is shown,
// a huge value cut, a long closed quote not called unclosed, and an output
// fed back in is warned of.
TEST_F(Cli, MessagesStayReadable)
{
    const std::string header = "sexe,frequence,qt_max,qt_min\n";
    // The s suffix makes a std::string of known length, so the NUL byte does not end the text. The
    // literal is split because \0 followed by 5 would be read as one octal escape.
    Outcome o = Run({"--csv"}, header + "M,7\0"
                                        "5,420,380\n"s);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tolvenar-calc : ligne 2 : frequence : '7\\05' n'est pas une valeur "
                     "enti\u00e8re correcte\n");

    // Linux accepts up to 128 KiB in one argument, so 120000 characters still reach the program.
    // The message shows the first 60 and an ellipsis.
    o = Run({"M", std::string(120000, 'x'), "420", "380"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "tolvenar-calc : frequence : '" + std::string(60, 'x') +
                         "\u2026' n'est pas une valeur enti\u00e8re correcte\n");

    // The quoted field is closed but longer than the 65536 bytes allowed for a record. Reading
    // stops there with status 2, and the good row after it is not reached.
    o = Run({"--csv"}, header + "M,75,\"" + std::string(70000, 'a') + "\",380\nM,75,420,380\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "tolvenar-calc : ligne 2 : champ entre guillemets ouvert ligne 2 : "
                     "enregistrement de plus de 65536 octets, lecture arr\u00eat\u00e9e\n");

    // The names match whatever their letter case. This is a warning, so the rows are still
    // calculated and the status stays 0.
    o = Run({"--csv"}, "sexe,frequence,qt_max,qt_min,editbazett,erreur\nM,75,420,380,1,\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "tolvenar-calc : ligne 1 : attention : 2 colonnes portent d\u00e9j\u00e0 le "
                     "nom d'un r\u00e9sultat (editbazett, erreur) : une sortie relue ? Les "
                     "r\u00e9sultats s'ajoutent apr\u00e8s, une seconde fois\n");
}

// A reader that goes away (`| head -1`) ends the run quietly, by SIGPIPE as
// the usual filters do, even when the program was started with SIGPIPE
// ignored (which turns it into a write error).
TEST_F(Cli, ClosedPipeEndsQuietly)
{
    const fs::path fifo = m_dir / "head";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO blocks until its other end is opened, and Run does not return before the
    // child ends, so the reader needs its own thread and must start first.
    std::thread head([&fifo] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char first[16];
        // Takes at most 16 bytes and then closes, which leaves the child writing to a pipe without
        // a reader. How many bytes came does not matter.
        [[maybe_unused]] const ssize_t n = read(fd, first, sizeof first);
        close(fd);
    });
    // The output for 5000 rows is well beyond the 64 KiB a Linux pipe usually holds, so the child
    // must still be writing when the reader leaves.
    std::string rows = "sexe,frequence,qt_max,qt_min\n";
    for (int i = 0; i < 5000; ++i)
        rows += "M,75,420,380\n";
    // An ignored signal stays ignored in a spawned program, whereas a handler would be reset; this
    // is how the child comes to start with SIGPIPE ignored.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const Outcome o = Run({"--csv"}, rows, {"LC_ALL=C"}, fifo);
    // The setting belongs to the whole test process, so the earlier one is restored before later
    // tests run.
    std::signal(SIGPIPE, previous);
    // Joined before the checks, as the thread refers to the local path and destroying a joinable
    // thread ends the process.
    head.join();
    // Run gives 141 for a child ended by signal 13.
    EXPECT_EQ(o.status, 128 + SIGPIPE);
    EXPECT_EQ(o.err, "");
}
