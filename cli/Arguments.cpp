// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include "cli/Analyser.h"
#include "cli/Messages.h"
#include "cli/Options.h"

namespace tolvenar::cli {

namespace {

// Completes "--separateur attend ..." in the messages, so it has to list just what the
// --separateur handler accepts.
constexpr std::string_view kSeparatorValues = "\u00ab , \u00bb ou \u00ab . \u00bb";
// The same for --delimiteur: a value added to DelimiterOf has to be added here too.
constexpr std::string_view kDelimiterValues =
    "\u00ab , \u00bb, \u00ab ; \u00bb ou \u00ab tab \u00bb";

} // namespace

// Works in two stages: the handlers in `rules` store single values or set local flags while
// ParseOptions goes through the arguments, then the combinations are checked once everything is
// known. The verdict on --sexe before or after --ecg is therefore the same.
ParsedArguments ParseArguments(std::span<const std::string_view> args)
{
    ParsedArguments parsed;
    Arguments &a = parsed.arguments;
    // `csv` and `ecg` stay out of `a.mode` until the end, since the mode alone could not show that
    // both were given.
    bool csv = false;
    bool ecg = false;
    // Needed because the delimiter has a default: a ',' in `a.delimiter` does not tell whether the
    // option was used.
    bool delimiterGiven = false;
    using Value = std::optional<std::string_view>;
    using Problem = std::optional<std::string>;
    const OptionRule rules[] = {
        {{"--help", "-h"},
         OptionValue::None,
         [&](Value) -> Problem {
             a.mode = Mode::Help;
             return std::nullopt;
         },
         true},
        {{"--version"},
         OptionValue::None,
         [&](Value) -> Problem {
             a.mode = Mode::Version;
             return std::nullopt;
         },
         true},
        {{"--separateur"},
         OptionValue::Required,
         [&](Value value) -> Problem {
             if (!value)
                 return "--separateur attend " + std::string(kSeparatorValues);
             if (*value != "," && *value != ".")
                 return "--separateur attend " + std::string(kSeparatorValues) + ", pas '" +
                        EchoedValue(*value) + "'";
             // The check above leaves only one-character values, so the first character is the
             // whole value.
             a.decimalSeparator = (*value)[0];
             return std::nullopt;
         }},
        {{"--delimiteur"},
         OptionValue::Required,
         [&](Value value) -> Problem {
             // A missing value and an unknown one both end as nullopt; DelimiterProblem tells them
             // apart by the null pointer.
             const auto delimiter = value ? DelimiterOf(*value) : std::nullopt;
             if (!delimiter)
                 return DelimiterProblem(value ? &*value : nullptr);
             a.delimiter = *delimiter;
             delimiterGiven = true;
             return std::nullopt;
         }},
        {{"--analyse"},
         OptionValue::None,
         [&](Value) -> Problem {
             // Keeps a set already chosen, so "--criteres NOM --analyse" and "--analyse --criteres
             // NOM" both end with NOM.
             if (!a.criteria)
                 a.criteria = &calc::DefaultQtcCriteriaSet();
             return std::nullopt;
         }},
        {{"--criteres"},
         OptionValue::Required,
         [&](Value name) -> Problem {
             if (!name)
                 return "--criteres attend un nom : " + CriteriaNames();
             // Current names are tried first; a former name is still accepted, but leaves a note
             // instead of an error.
             a.criteria = calc::FindQtcCriteriaSet(*name);
             if (!a.criteria) {
                 a.criteria = calc::FindRenamedQtcCriteriaSet(*name);
                 if (a.criteria)
                     parsed.notes.push_back(
                         "note : '" + std::string(*name) + "' se nomme d\u00e9sormais '" +
                         std::string(a.criteria->shortName) +
                         "' (ses seuils sont ceux des recommandations ESC 2015)");
             }
             if (!a.criteria)
                 return "crit\u00e8res inconnus '" + EchoedValue(*name) + "' (" + CriteriaNames() +
                        ")";
             return std::nullopt;
         }},
        {{"--ecg"},
         OptionValue::None,
         [&](Value) -> Problem {
             ecg = true;
             return std::nullopt;
         }},
        {{"--sexe"},
         OptionValue::Required,
         [&](Value value) -> Problem {
             // SexItemText only decides whether the text is known; what is stored is the text as
             // typed.
             if (!value || !calc::SexItemText(*value))
                 return std::string("--sexe attend M, H, F, Masculin ou F\u00e9minin");
             a.ecgSex = std::string(*value);
             return std::nullopt;
         }},
        {{"--csv"},
         OptionValue::Optional,
         [&](Value file) -> Problem {
             // The flag, not `csvFile`, detects the repetition, as a first --csv without a file
             // leaves `csvFile` empty.
             if (csv)
                 return std::string("--csv donn\u00e9 deux fois");
             csv = true;
             if (file)
                 a.csvFile = std::string(*file);
             return std::nullopt;
         }},
    };
    OptionParse options = ParseOptions(args, rules);
    // Leaves before the checks below, which would otherwise demand four values of a parse that an
    // option has ended.
    if (!options.error.empty() || options.ended) {
        parsed.error = std::move(options.error);
        return parsed;
    }
    a.values.assign(options.positional.begin(), options.positional.end());

    // Sets the error and returns a copy of `parsed`, with whatever mode and values it holds by
    // then.
    const auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    // Comes before the checks on --sexe and --delimiteur, which are both allowed with --ecg.
    if (ecg) {
        if (csv)
            return fail("--ecg et --csv ne s'emploient pas ensemble");
        if (a.values.empty())
            return fail("--ecg attend au moins un fichier");
        a.mode = Mode::Ecg;
        return parsed;
    }
    if (a.ecgSex)
        return fail("--sexe ne s'emploie qu'avec --ecg");
    if (csv) {
        a.mode = Mode::Batch;
        if (!a.values.empty())
            return fail("--csv ne prend pas de valeurs en plus du fichier");
        return parsed;
    }
    // Both --ecg and --csv have returned by now, so only the four-value mode gets here.
    if (delimiterGiven)
        return fail("--delimiteur ne s'emploie qu'avec --csv ou --ecg");
    // Only the number is checked here, not what the values say.
    if (a.values.size() != 4)
        return fail("il faut quatre valeurs : SEXE FREQUENCE QT_MAX QT_MIN");
    return parsed;
}

std::optional<char> DelimiterOf(std::string_view value)
{
    // Compares the whole value, so ",;" or an empty text names no delimiter.
    if (value == "," || value == ";" || value == "\t")
        return value[0];
    if (value == "tab")
        return '\t';
    return std::nullopt;
}

std::string DelimiterProblem(const std::string_view *value)
{
    std::string problem = "--delimiteur attend " + std::string(kDelimiterValues);
    if (value)
        problem += ", pas '" + EchoedValue(*value) + "'";
    return problem;
}

} // namespace tolvenar::cli
