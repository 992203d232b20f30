// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read on its own: modes, option values, and the first
// problem reported.

#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tolvenar::cli;

// Checks ParseArguments directly, without starting the program, against a table of command lines.
// Each row of kCases becomes one run of the Parses test, which compares the error text first and,
// for a usable command line, goes on to the mode, separators, file and values. Fields a row leaves
// out keep the defaults below, which are the results expected when the matching option is not
// given. A new case is covered by adding a row, without touching the test body.
struct ArgumentsCase
{
    const char *why;
    // Views are enough here because the rows are written with string literals, which outlive the
    // table.
    std::vector<std::string_view> args;
    std::string error; // empty when usable
    Mode mode = Mode::Single;
    char separator = 0; // 0 for none given
    char delimiter = ',';
    // Text that replaces an absent file name, so that --csv on its own is told apart from --csv
    // followed by "-".
    std::string csvFile = "(none)";
    std::vector<std::string> values = {};
};

// googletest finds this overload by argument-dependent lookup and shows the row's description in a
// failure instead of its raw bytes.
void PrintTo(const ArgumentsCase &c, std::ostream *os)
{
    *os << c.why;
}

class ArgumentsTable : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ArgumentsTable, Parses)
{
    const ArgumentsCase &c = GetParam();
    const ParsedArguments parsed = ParseArguments(c.args);
    EXPECT_EQ(parsed.error, c.error);
    // A refused command line has no arguments worth comparing, so such rows give the error text
    // and leave the remaining fields at their defaults.
    if (!c.error.empty())
        return;
    const Arguments &a = parsed.arguments;
    EXPECT_EQ(a.mode, c.mode);
    // No separator given becomes 0, which keeps leaving the option out distinct from asking for a
    // point.
    EXPECT_EQ(a.decimalSeparator.value_or(0), c.separator);
    EXPECT_EQ(a.delimiter, c.delimiter);
    EXPECT_EQ(a.csvFile.value_or("(none)"), c.csvFile);
    EXPECT_EQ(a.values, c.values);
}

// These texts must stay above kCases: objects of one source file are initialised in order of
// definition, and the rows copy them.
const std::string kFour = "il faut quatre valeurs : SEXE FREQUENCE QT_MAX QT_MIN";
const std::string kSeparatorWanted = "--separateur attend \u00ab , \u00bb ou \u00ab . \u00bb";
const std::string kDelimiterWanted =
    "--delimiteur attend \u00ab , \u00bb, \u00ab ; \u00bb ou \u00ab tab \u00bb";

// Order matters in rows with two options of interest: --verbose before --help is an error, while
// --help before --bogus still gives help.
const ArgumentsCase kCases[] = {
    {"four values",
     {"M", "75", "420", "380"},
     "",
     Mode::Single,
     0,
     ',',
     "(none)",
     {"M", "75", "420", "380"}},
    {"negative numbers are values",
     {"M", "-5", "420", "380"},
     "",
     Mode::Single,
     0,
     ',',
     "(none)",
     {"M", "-5", "420", "380"}},
    {"separator after the values",
     {"M", "75", "420", "380", "--separateur", ","},
     "",
     Mode::Single,
     ',',
     ',',
     "(none)",
     {"M", "75", "420", "380"}},
    {"separator with =",
     {"--separateur=.", "M", "75", "420", "380"},
     "",
     Mode::Single,
     '.',
     ',',
     "(none)",
     {"M", "75", "420", "380"}},
    {"values after --",
     {"--", "--csv", "75", "420", "380"},
     "",
     Mode::Single,
     0,
     ',',
     "(none)",
     {"--csv", "75", "420", "380"}},
    {"help wins over what follows", {"--help", "--bogus"}, "", Mode::Help},
    {"short help", {"-h"}, "", Mode::Help},
    {"version", {"--version"}, "", Mode::Version},
    {"csv from standard input", {"--csv"}, "", Mode::Batch},
    {"csv file", {"--csv", "in.csv"}, "", Mode::Batch, 0, ',', "in.csv"},
    {"csv dash", {"--csv", "-", "--separateur", ","}, "", Mode::Batch, ',', ',', "-"},
    {"semicolon delimiter",
     {"--delimiteur", ";", "--csv", "a.csv"},
     "",
     Mode::Batch,
     0,
     ';',
     "a.csv"},
    {"tab by name", {"--csv", "--delimiteur=tab"}, "", Mode::Batch, 0, '\t'},
    {"tab character", {"--csv", "--delimiteur", "\t"}, "", Mode::Batch, 0, '\t'},
    {"unknown option first", {"--verbose", "--help"}, "option inconnue '--verbose'"},
    {"three values", {"M", "75", "420"}, kFour},
    {"nothing", {}, kFour},
    {"separator missing", {"M", "75", "420", "380", "--separateur"}, kSeparatorWanted},
    {"separator wrong", {"--separateur", ";"}, kSeparatorWanted + ", pas ';'"},
    {"delimiter wrong, escaped",
     {"--csv", "--delimiteur", "|\n"},
     kDelimiterWanted + ", pas '|\\n'"},
    {"delimiter missing", {"--csv", "--delimiteur"}, kDelimiterWanted},
    {"delimiter without csv",
     {"--delimiteur", ";", "M", "75", "420", "380"},
     "--delimiteur ne s'emploie qu'avec --csv ou --ecg"},
    {"csv twice", {"--csv", "--csv"}, "--csv donn\u00e9 deux fois"},
    // --ecg takes every value as a file, wherever the options stand.
    {"ecg files",
     {"a.dcm", "--ecg", "--delimiteur", ";", "b.xml"},
     "",
     Mode::Ecg,
     0,
     ';',
     "(none)",
     {"a.dcm", "b.xml"}},
    {"ecg without file", {"--ecg", "--analyse"}, "--ecg attend au moins un fichier"},
    {"ecg with csv", {"--ecg", "a.dcm", "--csv"}, "--ecg et --csv ne s'emploient pas ensemble"},
    {"sex without ecg",
     {"--sexe", "F", "M", "75", "420", "380"},
     "--sexe ne s'emploie qu'avec --ecg"},
    {"sex not a sex",
     {"--ecg", "--sexe", "X", "a.dcm"},
     "--sexe attend M, H, F, Masculin ou F\u00e9minin"},
    {"csv with values",
     {"--csv", "a.csv", "M"},
     "--csv ne prend pas de valeurs en plus du fichier"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentsTable, ::testing::ValuesIn(kCases));

} // namespace
