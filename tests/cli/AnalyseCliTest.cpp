// SPDX-License-Identifier: GPL-3.0-or-later
// tolvenar-calc --analyse: the class of each corrected QT under a criteria
// set, the statistics of the 27 values and the counts per class, as lines in
// single-run mode and as columns with --csv. Expected classes come from the
// published cut-offs, statistics from arithmetic by hand.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvenar::testing::Cli;
using tolvenar::testing::Outcome;

const std::vector<std::string> kFrench = {"LC_ALL=fr_FR.UTF-8"};

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

// The text of a NAME<tab>TEXT line, or "(absent)".
std::string Value(const std::string &out, const std::string &name)
{
    for (const std::string &line : Lines(out)) {
        if (line.starts_with(name + "\t"))
            return line.substr(name.size() + 1);
    }
    return "(absent)";
}

// Masculin, 75 beats/min, QT max 420, QT min 380 under AHA/ACCF/HRS 2009 for
// a man (long >= 450, short <= 390). The corrected values are the worked
// example's: 450 (Sagie, Adams, Yoshinaga, Kovacs) is already long, 448 and
// below are normal. Statistics as worked out in the calc tests: sorted, the
// 7th/8th are 445/446, the 14th 450, the 20th/21st 456/457; mean 12200 / 27;
// population standard deviation sqrt(2633.407 / 27) = 9.88.
const std::string kMale75Analysis = "criteres\taha2009\n"
                                    "classe_criteres\tallong\u00e9\n" // Sagie 450
                                    "formule_criteres\tEDITSAGIE\n"
                                    "classe_EDITBAZETT\tallong\u00e9\n"      // 469
                                    "classe_EDITFRIDERICIA\tallong\u00e9\n"  // 452
                                    "classe_EDITHODGES\tnormal\n"            // 446
                                    "classe_EDITKARJALAINEN\tallong\u00e9\n" // 456
                                    "classe_EDITRAUTAHARJU\tallong\u00e9\n"  // 455
                                    "classe_EDITSAGIE\tallong\u00e9\n"       // 450
                                    "classe_EditTABO\tallong\u00e9\n"        // 457
                                    "classe_EditVANDEWATER\tnormal\n"        // 437
                                    "classe_EditADAMS\tallong\u00e9\n"       // 450
                                    "classe_EditLECOCQ\tnormal\n"            // 439
                                    "classe_EditLJUNG\tallong\u00e9\n"       // 460
                                    "classe_EditSARMA\tallong\u00e9\n"       // 451
                                    "classe_EditSCHLAMOWITZ\tallong\u00e9\n" // 461
                                    "classe_EditSIMONSON\tnormal\n"          // 448
                                    "classe_EditMALIK\tallong\u00e9\n"       // 456
                                    "classe_EditBOUDOLAS\tallong\u00e9\n"    // 459
                                    "classe_EditMAYEDA\tallong\u00e9\n"      // 480
                                    "classe_EditKAWATAKI\tnormal\n"          // 444
                                    "classe_EditYOSHINAGA\tallong\u00e9\n"   // 450
                                    "classe_EditARROWOOD\tallong\u00e9\n"    // 454
                                    "classe_EditRICKARDS\tnormal\n"          // 448
                                    "classe_EditKLINGFIELD\tnormal\n"        // 439
                                    "classe_EditWOHLFART\tnormal\n"          // 438
                                    "classe_EditCOBOS\tallong\u00e9\n"       // 466
                                    "classe_EditKOVACS\tallong\u00e9\n"      // 450
                                    "classe_EditLARSEN\tnormal\n"            // 445
                                    "classe_EditTODT\tnormal\n"              // 440
                                    "qtc_minimum\t437\n"
                                    "qtc_maximum\t480\n"
                                    "qtc_etendue\t43\n"
                                    "qtc_premier_quartile\t445,5\n"
                                    "qtc_mediane\t450,0\n"
                                    "qtc_troisieme_quartile\t456,5\n"
                                    "qtc_moyenne\t451,9\n"
                                    "qtc_ecart_type\t9,9\n"
                                    "nb_normal\t10\n"
                                    "nb_allonge\t17\n"
                                    "nb_court\t0\n"
                                    "nb_non_classe\t0\n"
                                    "classe_EditDISPERSION\tnormale\n"; // 40 ms

TEST_F(Cli, AnalyseLinesFollowTheFortyTexts)
{
    const Outcome plain = Run({"Masculin", "75", "420", "380"}, {}, kFrench);
    const Outcome o = Run({"--analyse", "Masculin", "75", "420", "380"}, {}, kFrench);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, plain.out + kMale75Analysis);

    // The separator option reaches the statistics too.
    const Outcome point = Run({"--separateur", ".", "--analyse", "M", "75", "420", "380"});
    EXPECT_EQ(Value(point.out, "qtc_premier_quartile"), "445.5");
    EXPECT_EQ(Value(point.out, "qtc_moyenne"), "451.9");
}

TEST_F(Cli, AnalyseUnderEverySetForAWomanAt75And470)
{
    // Féminin, 75 beats/min (RR 0.8 s), QT max 470: Bazett 470 / sqrt(0.8)
    // = 525.47, shown 525; Fridericia and Sagie (Framingham) about 500 and
    // 505, far from every row. Each set leads with its own formula.
    struct Case
    {
        const char *set;
        const char *formula; // the set's lead formula
        const char *lead;    // its class
        const char *bazett;  // Bazett's class, for the cross-check
    };
    const Case cases[] = {
        {"schwartz1985", "EDITBAZETT", "allong\u00e9", "allong\u00e9"}, // > 440
        {"schwartz1993", "EDITBAZETT", "3 points", "3 points"},         // >= 480
        {"ich-e14", "EDITFRIDERICIA", "cat\u00e9gorie > 500 ms",        // Fridericia > 500
         "cat\u00e9gorie > 500 ms"},
        {"esc2005", "EDITBAZETT", "allong\u00e9", "allong\u00e9"},        // women > 460
        {"goldenberg2006", "EDITBAZETT", "allong\u00e9", "allong\u00e9"}, // women > 470
        {"aha2009", "EDITSAGIE", "allong\u00e9", "allong\u00e9"},         // women >= 460
        {"gollob2011", "EDITBAZETT", "0 point", "0 point"},               // not < 370
        {"esc2015", "EDITBAZETT", "normal", "normal"},                    // not <= 360
        {"tolvenar", "", "", "allong\u00e9"},                             // names no formula
    };
    for (const Case &c : cases) {
        const Outcome o = Run({"--criteres", c.set, "F", "75", "470", "400"}, {}, kFrench);
        ASSERT_EQ(o.status, 0) << c.set << ": " << o.err;
        EXPECT_EQ(Value(o.out, "EDITBAZETT"), "525");
        EXPECT_EQ(Value(o.out, "criteres"), c.set);
        EXPECT_EQ(Value(o.out, "formule_criteres"), c.formula) << c.set;
        EXPECT_EQ(Value(o.out, "classe_criteres"), c.lead) << c.set;
        EXPECT_EQ(Value(o.out, "classe_EDITBAZETT"), c.bazett) << c.set;
        // The lead comes before the per-formula classes.
        EXPECT_LT(o.out.find("classe_criteres"), o.out.find("classe_EDITBAZETT"));
    }
}

TEST_F(Cli, AnalyseLeadsWithTheSetsFormulaWhereFormulasDisagree)
{
    // Woman 120/360 under ICH E14: Fridericia 452 is in the > 450 category
    // while Bazett 509 is past 500 -- the lead is Fridericia's.
    const Outcome ich = Run({"--criteres", "ich-e14", "F", "120", "360", "360"});
    ASSERT_EQ(ich.status, 0) << ich.err;
    EXPECT_EQ(Value(ich.out, "formule_criteres"), "EDITFRIDERICIA");
    EXPECT_EQ(Value(ich.out, "classe_criteres"), "cat\u00e9gorie > 450 ms");
    EXPECT_EQ(Value(ich.out, "classe_EDITBAZETT"), "cat\u00e9gorie > 500 ms");
    // Man 150/300 under AHA: Sagie 300 + 154 x (1 - 0.4) = 392, not <= 390.
    const Outcome aha = Run({"--analyse", "M", "150", "300", "300"});
    EXPECT_EQ(Value(aha.out, "EDITSAGIE"), "392");
    EXPECT_EQ(Value(aha.out, "classe_criteres"), "normal");
}

TEST_F(Cli, ImplausibleValuesAreNotClassified)
{
    // Woman 10/50/1000: 27 QTc from -975 to 33 ms; man 500/1000/50: up to 3,598 ms.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--analyse", "F", "10", "50", "1000"},
          std::vector<std::string>{"--criteres", "gollob2011", "F", "10", "50", "1000"},
          std::vector<std::string>{"--analyse", "M", "500", "1000", "50"}}) {
        const Outcome o = Run(args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(Value(o.out, "classe_criteres"), "hors plage physiologique : non class\u00e9");
        EXPECT_EQ(Value(o.out, "classe_EditTODT"), "hors plage physiologique : non class\u00e9");
        EXPECT_EQ(Value(o.out, "nb_non_classe"), "27") << args[1];
    }
    // Files and the command line keep the ASCII minus that the window
    // replaces with U+2212.
    EXPECT_EQ(Value(Run({"--analyse", "F", "10", "50", "1000"}).out, "qtc_minimum"), "-975");
}

TEST_F(Cli, TheFormerMazzantiNameIsAnAliasOfEsc2015)
{
    // 350 ms at 60 beats/min: 341-360 is short only with a mutation, a family
    // history or a survived VT/VF.
    const Outcome o = Run({"--criteres", "mazzanti2014", "M", "60", "350", "350"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Value(o.out, "criteres"), "esc2015");
    EXPECT_EQ(Value(o.out, "classe_criteres"),
              "court si mutation, ant\u00e9c\u00e9dent familial ou arr\u00eat cardiaque "
              "ressuscit\u00e9");
    EXPECT_NE(o.err.find("mazzanti2014"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("esc2015"), std::string::npos) << o.err;
    EXPECT_EQ(Run({"--criteres", "esc2015", "M", "60", "350", "350"}).err, "");
    EXPECT_EQ(Value(Run({"--criteres", "esc2015", "M", "60", "340", "340"}).out, "classe_criteres"),
              "court");
}

TEST_F(Cli, AnalyseDependsOnTheSex)
{
    // At 60 beats/min every corrected value is QT max: 27 times 455.
    struct Case
    {
        const char *set;
        const char *sex;
        const char *cls;
        const char *countName;
    };
    const Case cases[] = {
        // A woman at 455 scores no Schwartz point; a man scores one.
        {"schwartz1993", "F", "0 point", "nb_points_0"},
        {"schwartz1993", "M", "1 point", "nb_points_1"},
        {"aha2009", "F", "normal", "nb_normal"}, // women >= 460
        {"aha2009", "M", "allong\u00e9", "nb_allonge"},
        {"goldenberg2006", "F", "limite", "nb_limite"}, // women 450-470
        {"goldenberg2006", "M", "allong\u00e9", "nb_allonge"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run({"--criteres=" + std::string(c.set), c.sex, "60", "455", "300"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(Value(o.out, "classe_EditTODT"), c.cls) << c.set << " " << c.sex;
        EXPECT_EQ(Value(o.out, "classe_EditADAMS"), c.cls) << c.set << " " << c.sex;
        EXPECT_EQ(Value(o.out, c.countName), "27") << c.set << " " << c.sex;
        EXPECT_EQ(Value(o.out, "qtc_etendue"), "0");
        EXPECT_EQ(Value(o.out, "qtc_ecart_type"), "0.0");
        // QT dispersion 455 - 300 = 155 ms.
        EXPECT_EQ(Value(o.out, "classe_EditDISPERSION"), "au-del\u00e0 du rep\u00e8re de 70 ms");
    }
    // Swapped QT min and QT max.
    EXPECT_EQ(Value(Run({"--analyse", "M", "60", "400", "420"}).out, "classe_EditDISPERSION"),
              "n\u00e9gative (QT min > QT max)");
}

TEST_F(Cli, CriteriaOptionErrorsAndHelp)
{
    const Outcome unknown = Run({"--criteres", "aha", "M", "75", "420", "380"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.find("tolvenar-calc : crit\u00e8res inconnus 'aha' (schwartz1985, "
                               "schwartz1993, ich-e14, esc2005, goldenberg2006, aha2009, "
                               "gollob2011, esc2015, tolvenar)\n"),
              0u)
        << unknown.err;
    const Outcome missing = Run({"M", "75", "420", "380", "--criteres"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.find("tolvenar-calc : --criteres attend un nom"), 0u) << missing.err;

    const Outcome help = Run({"--help"});
    for (const char *line :
         {"--analyse", "--criteres NOM", "aha2009         AHA/ACCF/HRS 2009 (par d\u00e9faut)",
          "goldenberg2006  Goldenberg 2006 (adultes)", "tolvenar        Rep\u00e8res Tolvenar"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

TEST_F(Cli, AnalyseColumnsInTheBatch)
{
    const std::string input = "id,sexe,frequence,qt_max,qt_min\n"
                              "a,M,75,420,380\n"
                              "b,X,75,420,380\n";
    const Outcome o = Run({"--csv", "--analyse", "--separateur", ","}, input);
    EXPECT_EQ(o.status, 1);
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 3u);

    // The header: the 40 result columns, then the analysis columns, erreur last.
    const std::string header = lines[0];
    const std::string analysisHeader =
        ",EditSHIPLEY2,criteres,classe_criteres,formule_criteres,classe_EDITBAZETT,";
    EXPECT_NE(header.find(analysisHeader), std::string::npos) << header;
    EXPECT_TRUE(
        header.ends_with(",classe_EditTODT,qtc_minimum,qtc_maximum,qtc_etendue,"
                         "qtc_premier_quartile,qtc_mediane,qtc_troisieme_quartile,"
                         "qtc_moyenne,qtc_ecart_type,nb_normal,nb_allonge,nb_court,nb_non_classe,"
                         "classe_EditDISPERSION,erreur"))
        << header;

    // The good row: the same texts as the single-run lines, in column order;
    // the statistics hold the decimal comma, so they are quoted.
    std::string expected = ",355,aha2009,";
    for (const std::string &line : Lines(kMale75Analysis)) {
        if (line.starts_with("criteres\t"))
            continue;
        const std::string text = line.substr(line.find('\t') + 1);
        expected += (text.find(',') != std::string::npos ? "\"" + text + "\"" : text) + ",";
    }
    EXPECT_TRUE(lines[1].ends_with(expected)) << lines[1];

    // A bad row keeps empty analysis columns: 40 results + 43 analysis columns.
    EXPECT_TRUE(lines[2].starts_with("b,X,75,420,380," + std::string(83, ',') + "\"sexe : "))
        << lines[2];
}

TEST_F(Cli, AnalyseLinesAndColumnsAgree)
{
    // Extremes and sign changes: negative values, Karjalainen bands, both sexes.
    const char *rows[][4] = {{"M", "10", "50", "1000"},
                             {"F", "500", "1000", "50"},
                             {"F", "59", "400", "400"},
                             {"M", "101", "400", "330"},
                             {"F", "38", "50", "55"}};
    for (const char *set :
         {"aha2009", "gollob2011", "esc2015", "schwartz1993", "ich-e14", "tolvenar"}) {
        std::string input = "sexe,frequence,qt_max,qt_min\n";
        for (const auto &r : rows)
            input += std::string(r[0]) + "," + r[1] + "," + r[2] + "," + r[3] + "\n";
        const Outcome batch = Run({"--csv", "--criteres", set}, input);
        ASSERT_EQ(batch.status, 0) << batch.err;
        const std::vector<std::string> lines = Lines(batch.out);
        ASSERT_EQ(lines.size(), std::size(rows) + 1);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const auto &r = rows[i];
            const Outcome single = Run({"--criteres", set, r[0], r[1], r[2], r[3]});
            std::string fromSingle;
            for (const std::string &line : Lines(single.out))
                fromSingle += line.substr(line.find('\t') + 1) + ",";
            EXPECT_EQ(lines[i + 1],
                      std::string(r[0]) + "," + r[1] + "," + r[2] + "," + r[3] + "," + fromSingle)
                << set << " row " << i;
        }
    }
}

} // namespace
