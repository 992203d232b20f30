// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of tolvenar-calc, read without side effects so that every
// combination can be tested on its own.

#include "calc/QtcCriteria.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::cli {

enum class Mode
{
    Single,  // four values
    Batch,   // --csv
    Ecg,     // --ecg FICHIER...
    Help,    // --help, -h
    Version, // --version
};

struct Arguments
{
    Mode mode = Mode::Single;
    std::optional<char> decimalSeparator; // --separateur; else the environment's
    char delimiter = ',';                 // --delimiteur
    std::optional<std::string> csvFile;   // --csv FICHIER; absent or "-" for standard input
    std::vector<std::string> values;      // SEXE FREQUENCE QT_MAX QT_MIN, or --ecg's files
    std::optional<std::string> ecgSex;    // --sexe, for recordings that do not give it
    // --analyse (the default set) or --criteres NOM; null without either.
    const calc::QtcCriteriaSet *criteria = nullptr;
};

struct ParsedArguments
{
    Arguments arguments;
    std::string error; // French, without the program's name; empty when usable
    // French notes for the error output (a former set name), without the program's name.
    std::vector<std::string> notes;
};

// Reads the arguments after the program's name. Options start with "--"
// ("-" and negative numbers are values); "--" ends the options; an option's
// value follows it or an "=". The first problem met is the one reported.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

// The field delimiter an option value names (",", ";", a tab or "tab").
std::optional<char> DelimiterOf(std::string_view value);
// Why `value` names no delimiter, without the program's name; the value
// missing when null.
std::string DelimiterProblem(const std::string_view *value);

} // namespace tolvenar::cli
