// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "cli/Messages.h"

namespace tolvenar::cli {

namespace {

// Sorts arguments into options, their values and positional ones in a single left-to-right pass.
// ParseOptions asks Find for the rule an argument names, takes the value which that rule's kind
// allows and hands it to the rule's action; only an argument without a rule is tested for looking
// like an option. Positional results are views into the caller's arguments, which must outlive
// them.
bool LooksLikeOption(std::string_view arg)
{
    return arg.size() > 2 && arg.starts_with("--");
}

// A null rule means that no option matched; otherwise it points into the caller's rules.
struct Match
{
    const OptionRule *rule = nullptr;
    std::optional<std::string_view> inlineValue; // after "="
};

Match Find(std::string_view arg, std::span<const OptionRule> rules)
{
    for (const OptionRule &rule : rules) {
        for (const std::string_view name : rule.names) {
            if (arg == name)
                return {&rule, std::nullopt};
            // For the name --name, --name=V has its '=' at index 6 and its value from index 7,
            // while --names fails at index 6. --name= gives an empty value, which still counts as
            // given.
            if (rule.value != OptionValue::None && rule.value != OptionValue::Optional &&
                arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
                return {&rule, arg.substr(name.size() + 1)};
        }
    }
    return {};
}

} // namespace

OptionParse ParseOptions(std::span<const std::string_view> args, std::span<const OptionRule> rules)
{
    OptionParse parse;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded) {
            parse.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const Match match = Find(arg, rules);
        if (!match.rule) {
            if (LooksLikeOption(arg)) {
                parse.error = "option inconnue '" + EchoedValue(arg) + "'";
                return parse;
            }
            parse.positional.push_back(arg);
            continue;
        }
        std::optional<std::string_view> value = match.inlineValue;
        const bool hasNext = i + 1 < args.size();
        switch (match.rule->value) {
        case OptionValue::None:
            break;
        case OptionValue::Required:
            // Stepping i consumes the value, so the loop does not read it again; even "--" is
            // taken here.
            if (!value && hasNext)
                value = args[++i];
            break;
        case OptionValue::NotAnOption:
            // A following option is left for the next round, and the action gets nullopt.
            if (!value && hasNext && !args[i + 1].starts_with("--"))
                value = args[++i];
            break;
        case OptionValue::Optional:
            if (hasNext && (args[i + 1] == "-" || !args[i + 1].starts_with("--")))
                value = args[++i];
            break;
        }
        if (auto problem = match.rule->action(value)) {
            parse.error = std::move(*problem);
            return parse;
        }
        // Checked after the action, so that a problem it reports comes before ending the parse.
        if (match.rule->endsParsing) {
            parse.ended = true;
            return parse;
        }
    }
    return parse;
}

} // namespace tolvenar::cli
