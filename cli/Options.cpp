// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "cli/Messages.h"

namespace tolvenar::cli {

namespace {

bool LooksLikeOption(std::string_view arg)
{
    return arg.size() > 2 && arg.starts_with("--");
}

struct Match
{
    const OptionSpec *spec = nullptr;
    std::optional<std::string_view> inlineValue; // after "="
};

Match Find(std::string_view arg, std::span<const OptionSpec> specs)
{
    for (const OptionSpec &spec : specs) {
        for (const std::string_view name : spec.names) {
            if (arg == name)
                return {&spec, std::nullopt};
            if (spec.value != OptionValue::None && spec.value != OptionValue::Optional &&
                arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
                return {&spec, arg.substr(name.size() + 1)};
        }
    }
    return {};
}

} // namespace

OptionParse ParseOptions(std::span<const std::string_view> args, std::span<const OptionSpec> specs)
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
        const Match match = Find(arg, specs);
        if (!match.spec) {
            if (LooksLikeOption(arg)) {
                parse.error = "option inconnue '" + EchoedValue(arg) + "'";
                return parse;
            }
            parse.positional.push_back(arg);
            continue;
        }
        std::optional<std::string_view> value = match.inlineValue;
        const bool hasNext = i + 1 < args.size();
        switch (match.spec->value) {
        case OptionValue::None:
            break;
        case OptionValue::Required:
            if (!value && hasNext)
                value = args[++i];
            break;
        case OptionValue::NotAnOption:
            if (!value && hasNext && !args[i + 1].starts_with("--"))
                value = args[++i];
            break;
        case OptionValue::Optional:
            if (hasNext && (args[i + 1] == "-" || !args[i + 1].starts_with("--")))
                value = args[++i];
            break;
        }
        if (auto problem = match.spec->action(value)) {
            parse.error = std::move(*problem);
            return parse;
        }
        if (match.spec->endsParsing) {
            parse.ended = true;
            return parse;
        }
    }
    return parse;
}

} // namespace tolvenar::cli
