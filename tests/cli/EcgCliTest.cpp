// SPDX-License-Identifier: GPL-3.0-or-later
// tolvenar-calc --ecg as a user runs it: on the real 12-lead recording that
// Debian's python3-pydicom ships, on that strip rewritten as a CSV without
// the patient's sex or at a false rate, and on a file that cannot be read.
// The expectations come from the machine's own measures of the recording
// (61 beats/min from its RR of 982 ms, QT 368 ms) and from the calculator's
// single run on the rounded measures, not from the code under test.

#include "CliRun.h"
#include "ecg/Reader.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

using tolvenar::testing::Cli;

const std::string kReal = "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm";
const char *kLeads[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

std::vector<std::pair<std::string, std::string>> Lines(const std::string &out)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        lines.emplace_back(line.substr(0, tab),
                           tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return lines;
}

std::map<std::string, std::string>
Map(const std::vector<std::pair<std::string, std::string>> &lines)
{
    return {lines.begin(), lines.end()};
}

int Round5(int ms)
{
    return 5 * static_cast<int>(std::lround(ms / 5.0));
}

// The real strip as a CSV of samples in µV at `rateHz` (a true 1000 or a false one).
std::string StripCsv(const std::string &rate)
{
    const tolvenar::ecg::ReadResult real = tolvenar::ecg::ReadRecording(kReal);
    EXPECT_TRUE(real);
    std::ostringstream csv;
    csv.imbue(std::locale::classic());
    csv << "# frequence=" << rate << "\n";
    const auto &leads = real.recording.strip.leads;
    for (std::size_t l = 0; l < leads.size(); ++l)
        csv << leads[l].name << (l + 1 < leads.size() ? ";" : "\n");
    for (std::size_t n = 0; n < leads[0].samples.size(); ++n)
        for (std::size_t l = 0; l < leads.size(); ++l)
            csv << leads[l].samples[n] << (l + 1 < leads.size() ? ";" : "\n");
    return csv.str();
}

TEST_F(Cli, EcgRealRecordingMeasuresThenResults)
{
    const auto o = Run({"--ecg", kReal});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto lines = Lines(o.out);
    const auto values = Map(lines);
    ASSERT_GE(lines.size(), 18u);
    // The order of the measure lines, then one line per lead in the file's order.
    const char *first[] = {"ecg_frequence", "ecg_rr_moyen", "ecg_qt_global", "ecg_qt_max",
                           "ecg_qt_min"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].first, first[i]);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[5 + i].first, std::string("ecg_qt_") + kLeads[i]);
    EXPECT_EQ(lines[17], (std::pair<std::string, std::string>{"ecg_sexe", "F\u00e9minin"}));

    EXPECT_EQ(values.at("ecg_frequence"), "61");
    EXPECT_NEAR(std::stoi(values.at("ecg_rr_moyen")), 982, 2);
    const int global = std::stoi(values.at("ecg_qt_global"));
    EXPECT_NEAR(global, 368, 10);
    const int qtMax = std::stoi(values.at("ecg_qt_max"));
    const int qtMin = std::stoi(values.at("ecg_qt_min"));
    EXPECT_LE(qtMax, global);
    EXPECT_LE(qtMin, qtMax);
    // QT max and min are among the leads' own QT.
    bool maxSeen = false, minSeen = false;
    for (const char *lead : kLeads) {
        const std::string &qt = values.at(std::string("ecg_qt_") + lead);
        maxSeen = maxSeen || qt == values.at("ecg_qt_max");
        minSeen = minSeen || qt == values.at("ecg_qt_min");
    }
    EXPECT_TRUE(maxSeen && minSeen);

    // The 40 results are the calculator's for the rounded measures.
    const auto single =
        Run({"F", "61", std::to_string(Round5(qtMax)), std::to_string(Round5(qtMin))});
    ASSERT_EQ(single.status, 0) << single.err;
    const auto expected = Lines(single.out);
    ASSERT_EQ(expected.size(), 40u);
    ASSERT_EQ(lines.size(), 18u + 40u);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(lines[18 + i], expected[i]);

    const auto analysed = Run({"--ecg", "--analyse", kReal});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const auto withAnalysis =
        Run({"--analyse", "F", "61", std::to_string(Round5(qtMax)), std::to_string(Round5(qtMin))});
    EXPECT_EQ(analysed.out, o.out.substr(0, o.out.size() - single.out.size()) + withAnalysis.out);
}

TEST_F(Cli, EcgSeveralFilesOneRowEachAndTheBadOneSaid)
{
    const auto bad = File("bad.csv", "temps (s),I,II\n0.000,1,2\n0.001,abc,3\n");
    const auto o = Run({"--ecg", kReal, bad.string(), kReal});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "tolvenar-calc : '" + bad.string() +
                         "' : ligne 3, colonne 2 : \u00ab abc \u00bb n'est pas un nombre\n");
    std::vector<std::string> lines;
    std::istringstream in(o.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[0].rfind("fichier,ecg_frequence,ecg_rr_moyen,ecg_qt_global,ecg_qt_max,ecg_qt_min,"
                       "ecg_qt_I,ecg_qt_II,ecg_qt_III,ecg_qt_aVR,",
                       0),
        0u)
        << lines[0];
    EXPECT_NE(lines[0].find(",ecg_qt_V6,ecg_sexe,EDITINTERVALLE,"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 7), ",erreur");
    EXPECT_EQ(lines[1], lines[3]);
    EXPECT_EQ(lines[1].rfind(kReal + ",61,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",F\u00e9minin,983,"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].back(), ','); // no error
    // After the name, empty measures, lead QTs, sex and results; the reason quoted for its commas.
    EXPECT_EQ(lines[2], bad.string() + std::string(1 + 5 + 12 + 1 + 40, ',') +
                            "\"ligne 3, colonne 2 : \u00ab abc \u00bb n'est pas un nombre\"");
}

TEST_F(Cli, EcgWithoutSexOrOutsideTheCalculator)
{
    const auto csv = File("strip.csv", StripCsv("1000"));
    const auto noSex = Run({"--ecg", csv.string()});
    EXPECT_EQ(noSex.status, 1);
    EXPECT_NE(noSex.err.find("sexe inconnu"), std::string::npos) << noSex.err;
    const auto measures = Map(Lines(noSex.out));
    EXPECT_EQ(measures.at("ecg_frequence"), "61");
    EXPECT_EQ(measures.count("ecg_sexe"), 0u);
    EXPECT_EQ(measures.count("EDITBAZETT"), 0u);

    const auto given = Run({"--ecg", "--sexe", "M", csv.string()});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(Map(Lines(given.out)).count("EDITBAZETT"), 1u);

    // The same samples said to be at 100 Hz: 6 beats/min and QT of seconds.
    const auto slow = File("slow.csv", StripCsv("100"));
    const auto outside = Run({"--ecg", "--sexe", "F", slow.string()});
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("hors du domaine du calculateur"), std::string::npos) << outside.err;
    EXPECT_EQ(Map(Lines(outside.out)).count("EDITBAZETT"), 0u);
}

TEST_F(Cli, EcgArguments)
{
    EXPECT_EQ(Run({"--ecg"}).status, 2);
    EXPECT_EQ(Run({"--sexe", "F", "M", "60", "400", "380"}).status, 2);
    EXPECT_EQ(Run({"--ecg", "--csv", kReal}).status, 2);
    const auto missing = Run({"--ecg", (m_dir / "absent.dcm").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.dcm' : impossible de lire le fichier : "), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(Cli, EcgOutputFailureIsStatusTwo)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--ecg", kReal},
                                                 std::vector<std::string>{"--ecg", kReal, kReal}}) {
        const auto o = Run(args, {}, {"LC_ALL=C"}, "/dev/full");
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("\u00e9criture impossible de la sortie"), std::string::npos) << o.err;
    }
}

} // namespace
