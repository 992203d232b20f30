// SPDX-License-Identifier: GPL-3.0-or-later
// The option grammar both programs share, on a made-up set of options: how
// each kind of option takes its value, where options end, and what is
// reported first.

#include "cli/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tolvenar::cli;

// Checks ParseOptions against a small set of rules, one for each way of taking a value and one
// that ends the reading. The action of each rule appends what it receives to a string, so a case
// can compare the order and the values of the calls along with the positional arguments, the error
// and the ended flag.
struct GrammarCase
{
    const char *why;
    std::vector<std::string_view> args;
    std::string seen;                     // what the actions saw, "name=value;" or "name;"
    std::vector<std::string_view> values; // the positional arguments
    std::string error = {};
    bool ended = false;
};

void PrintTo(const GrammarCase &c, std::ostream *os)
{
    *os << c.why;
}

class Grammar : public ::testing::TestWithParam<GrammarCase>
{
};

TEST_P(Grammar, Reads)
{
    const GrammarCase &c = GetParam();
    std::string seen;
    // Builds the action for one option. A call without a value leaves "req;" and one with a value
    // "req=x;", so the two can be told apart. The value "bad" is recorded first and then refused,
    // which lets a case test an error that comes from an action.
    const auto note = [&seen](std::string_view name) {
        return [&seen, name](std::optional<std::string_view> value) -> std::optional<std::string> {
            seen += std::string(name) + (value ? "=" + std::string(*value) : "") + ";";
            if (value && *value == "bad")
                return std::string(name) + " refuse bad";
            return std::nullopt;
        };
    };
    // The final true marks --stop as the option that ends the reading; it also answers to -s.
    const OptionRule rules[] = {
        {{"--flag"}, OptionValue::None, note("flag")},
        {{"--req"}, OptionValue::Required, note("req")},
        {{"--file"}, OptionValue::NotAnOption, note("file")},
        {{"--opt"}, OptionValue::Optional, note("opt")},
        {{"--stop", "-s"}, OptionValue::None, note("stop"), true},
    };
    const OptionParse parse = ParseOptions(c.args, rules);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(parse.positional, c.values);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_EQ(parse.ended, c.ended);
}

// An unknown argument is an error only when it starts with two dashes: "-", "-5" and "-sx" are
// positional. A missing value is no error of the parser, as the action is called without one.
// After an error or an ending option, nothing further is read, so "--zzz" goes unreported.
const GrammarCase kCases[] = {
    {"values around options", {"a", "--flag", "-", "-5", "b"}, "flag;", {"a", "-", "-5", "b"}},
    {"a value after = or in the next argument",
     {"--req=x", "--req", "y", "--file=z", "--file", "w"},
     "req=x;req=y;file=z;file=w;",
     {}},
    {"a required value may look like an option", {"--req", "--flag"}, "req=--flag;", {}},
    {"a file value may not", {"--file", "--flag"}, "file;flag;", {}},
    {"a missing value at the end", {"--req"}, "req;", {}},
    {"an optional value: a name or -, never an option",
     {"--opt", "f.csv", "--opt", "-", "--opt", "--flag"},
     "opt=f.csv;opt=-;opt;flag;",
     {}},
    {"-- ends the options", {"--", "--flag", "--zzz"}, "", {"--flag", "--zzz"}},
    {"-- is not an optional value", {"--opt", "--", "--flag"}, "opt;", {"--flag"}},
    // A flag or an optional value given with = is no option of ours.
    {"= after a flag", {"--flag=1"}, "", {}, "option inconnue '--flag=1'"},
    {"= after an optional value", {"--opt=f"}, "", {}, "option inconnue '--opt=f'"},
    {"a longer name", {"--reqs", "x"}, "", {}, "option inconnue '--reqs'"},
    {"an unknown option, escaped", {"--a\nb"}, "", {}, "option inconnue '--a\\nb'"},
    {"the first problem only", {"--req", "bad", "--zzz"}, "req=bad;", {}, "req refuse bad"},
    {"an ending option stops the reading",
     {"--flag", "-s", "--zzz", "x"},
     "flag;stop;",
     {},
     "",
     true},
    {"-h-like names match only exactly", {"-sx"}, "", {"-sx"}},
};

INSTANTIATE_TEST_SUITE_P(Options, Grammar, ::testing::ValuesIn(kCases));

} // namespace
