// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include "calc/MeasureInput.h"
#include "cli/Analyser.h"

namespace tolvenar::cli {

namespace {

constexpr std::string_view kSeparatorValues = "\u00ab , \u00bb ou \u00ab . \u00bb";
constexpr std::string_view kDelimiterValues =
    "\u00ab , \u00bb, \u00ab ; \u00bb ou \u00ab tab \u00bb";

class Parser
{
public:
    explicit Parser(std::span<const std::string_view> args) : m_args(args) {}

    ParsedArguments parse();

private:
    // The value of option `name` at m_args[i], from "--name=value" or the next
    // argument; nullopt when it is missing.
    std::optional<std::string_view> valueOf(std::string_view name, std::size_t &i) const
    {
        const std::string_view arg = m_args[i];
        if (arg.size() > name.size() && arg[name.size()] == '=')
            return arg.substr(name.size() + 1);
        if (i + 1 >= m_args.size())
            return std::nullopt;
        return m_args[++i];
    }

    std::span<const std::string_view> m_args;
};

bool IsOption(std::string_view arg, std::string_view name)
{
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

ParsedArguments Parser::parse()
{
    ParsedArguments parsed;
    Arguments &a = parsed.arguments;
    const auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    bool csv = false;
    bool delimiterGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const std::string_view arg = m_args[i];
        const bool isOption = !optionsEnded && arg.size() > 2 && arg.starts_with("--");
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            a.mode = Mode::Help;
            return parsed;
        } else if (!optionsEnded && arg == "--version") {
            a.mode = Mode::Version;
            return parsed;
        } else if (isOption && IsOption(arg, "--separateur")) {
            const auto value = valueOf("--separateur", i);
            if (!value)
                return fail("--separateur attend " + std::string(kSeparatorValues));
            if (*value != "," && *value != ".")
                return fail("--separateur attend " + std::string(kSeparatorValues) + ", pas '" +
                            calc::EscapeControls(*value) + "'");
            a.decimalSeparator = (*value)[0];
        } else if (isOption && IsOption(arg, "--delimiteur")) {
            const auto value = valueOf("--delimiteur", i);
            if (!value)
                return fail(DelimiterProblem(nullptr));
            const auto delimiter = DelimiterOf(*value);
            if (!delimiter)
                return fail(DelimiterProblem(&*value));
            a.delimiter = *delimiter;
            delimiterGiven = true;
        } else if (isOption && arg == "--analyse") {
            if (!a.criteria)
                a.criteria = &calc::DefaultQtcCriteriaSet();
        } else if (isOption && IsOption(arg, "--criteres")) {
            const auto name = valueOf("--criteres", i);
            if (!name)
                return fail("--criteres attend un nom : " + CriteriaNames());
            a.criteria = calc::FindQtcCriteriaSet(*name);
            if (!a.criteria) {
                a.criteria = calc::FindRenamedQtcCriteriaSet(*name);
                if (a.criteria)
                    parsed.notes.push_back("note : '" + std::string(*name) +
                                           "' se nomme d\u00e9sormais '" +
                                           std::string(a.criteria->shortName) +
                                           "' (ses seuils sont ceux des recommandations ESC 2015)");
            }
            if (!a.criteria)
                return fail("crit\u00e8res inconnus '" + calc::EscapeControls(*name) + "' (" +
                            CriteriaNames() + ")");
        } else if (isOption && arg == "--csv") {
            if (csv)
                return fail("--csv donn\u00e9 deux fois");
            csv = true;
            if (i + 1 < m_args.size()) {
                const std::string_view next = m_args[i + 1];
                if (next == "-" || !next.starts_with("--")) {
                    a.csvFile = std::string(next);
                    ++i;
                }
            }
        } else if (isOption) {
            return fail("option inconnue '" + calc::EscapeControls(arg) + "'");
        } else {
            a.values.emplace_back(arg);
        }
    }

    if (csv) {
        a.mode = Mode::Batch;
        if (!a.values.empty())
            return fail("--csv ne prend pas de valeurs en plus du fichier");
        return parsed;
    }
    if (delimiterGiven)
        return fail("--delimiteur ne s'emploie qu'avec --csv");
    if (a.values.size() != 4)
        return fail("il faut quatre valeurs : SEXE FREQUENCE QT_MAX QT_MIN");
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args)
{
    return Parser(args).parse();
}

std::optional<char> DelimiterOf(std::string_view value)
{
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
        problem += ", pas '" + calc::EscapeControls(*value) + "'";
    return problem;
}

} // namespace tolvenar::cli
