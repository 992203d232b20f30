// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The option grammar both programs read (tolvenar-calc and the command-line
// modes of tolvenar): options start with "--" ("-" and negative numbers are
// values), "--" ends the options, an option's value follows it or an "=".
// Each program lists its options with what to do with each; the first
// problem met is the one reported.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::cli {

// How an option takes its value.
enum class OptionValue
{
    None,        // "--name" alone; "--name=V" is an unknown option
    Required,    // "--name=V" or "--name V", whatever V is
    NotAnOption, // the same, but a following option is not taken as V
    Optional,    // "--name" alone, or followed by V when V is "-" or no option
};

// What an option does: the message of the problem it finds, nullopt when none.
// `value` is nullopt when the option has none (missing, or not given for an
// Optional one).
using OptionAction =
    std::function<std::optional<std::string>(std::optional<std::string_view> value)>;

struct OptionRule
{
    std::vector<std::string_view> names; // "--csv", or "--help" and "-h"
    OptionValue value = OptionValue::None;
    OptionAction action;
    bool endsParsing = false; // --help, --version: nothing after it is read
};

struct OptionParse
{
    std::vector<std::string_view> positional; // the arguments that are not options
    std::string error;                        // empty when none
    bool ended = false;                       // an endsParsing option was met
};

// Reads `args` with the options of `rules`; an argument that looks like an
// option and is none of them gives "option inconnue '...'".
OptionParse ParseOptions(std::span<const std::string_view> args, std::span<const OptionRule> rules);

} // namespace tolvenar::cli
