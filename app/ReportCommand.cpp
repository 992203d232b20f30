// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommand.h"

#include "BatchReports.h"
#include "ReportWriter.h"
#include "calc/MeasureInput.h"
#include "cli/Arguments.h"
#include "reports/ExportFilters.h"
#include "ui/Application.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::app {

namespace {

constexpr std::string_view kOption = "--exporter";

int BadArguments(std::string_view message)
{
    std::cerr << "tolvenar : " << message << "\n"
              << "Essayez \u00ab tolvenar --help \u00bb.\n";
    return kExitBadArguments;
}

// The file-type index of a TYPE argument (any case), 0 when it names none.
int TypeIndex(std::string_view type)
{
    const std::string folded = calc::FoldCase(type);
    for (int index = 1; index <= reports::kExportTypeCount; ++index) {
        if (reports::exportSuffix(index).toStdString() == folded)
            return index;
    }
    return 0;
}

struct Arguments
{
    int type = 0;
    std::string file;
    std::vector<std::string_view> values;
    bool predicted = false;
    std::optional<std::string> csvFile; // --csv: `file` is then the folder
    char delimiter = ',';
};

// The value of option `name` at argv[i], from "--name=value" or the next
// argument; nullopt when it is missing.
std::optional<std::string_view> ValueOf(std::string_view name, int argc, char **argv, int &i)
{
    const std::string_view arg = argv[i];
    if (arg.size() > name.size() && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    if (i + 1 >= argc)
        return std::nullopt;
    return argv[++i];
}

bool IsOption(std::string_view arg, std::string_view name)
{
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// Reads the arguments after --exporter; returns the message for bad ones.
std::optional<std::string> Read(int argc, char **argv, Arguments &args)
{
    std::vector<std::string_view> positional;
    std::optional<std::string_view> page;
    bool delimiterGiven = false;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options start with "--"; "-" and negative numbers are values.
        const bool isOption = !optionsEnded && arg.size() > 2 && arg.substr(0, 2) == "--";
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (isOption && (arg == "--page" || arg.starts_with("--page="))) {
            if (page)
                return "--page donn\u00e9 deux fois";
            if (arg == "--page") {
                if (i + 1 >= argc)
                    return "--page attend \u00ab corrige \u00bb ou \u00ab theorique \u00bb";
                page = argv[++i];
            } else {
                page = arg.substr(std::string_view("--page=").size());
            }
        } else if (isOption && IsOption(arg, "--csv")) {
            if (args.csvFile)
                return "--csv donn\u00e9 deux fois";
            // As for tolvenar-calc, an option after --csv is not its file.
            const bool optionNext =
                arg == "--csv" && i + 1 < argc && std::string_view(argv[i + 1]).starts_with("--");
            const auto file = optionNext ? std::nullopt : ValueOf("--csv", argc, argv, i);
            if (!file || file->empty())
                return "--csv attend un fichier";
            args.csvFile = std::string(*file);
        } else if (isOption && IsOption(arg, "--delimiteur")) {
            if (delimiterGiven)
                return "--delimiteur donn\u00e9 deux fois";
            delimiterGiven = true;
            const auto value = ValueOf("--delimiteur", argc, argv, i);
            const auto delimiter = value ? cli::DelimiterOf(*value) : std::nullopt;
            if (!delimiter)
                return cli::DelimiterProblem(value ? &*value : nullptr);
            args.delimiter = *delimiter;
        } else if (isOption) {
            return "option inconnue '" + calc::EscapeControls(arg) + "'";
        } else {
            positional.push_back(arg);
        }
    }
    if (page) {
        const std::string folded = calc::FoldCase(*page);
        if (folded == "theorique" || folded == "th\u00e9orique")
            args.predicted = true;
        else if (folded != "corrige" && folded != "corrig\u00e9")
            return "--page attend \u00ab corrige \u00bb ou \u00ab theorique \u00bb, pas '" +
                   std::string(*page) + "'";
    }
    if (args.csvFile && positional.size() != 2)
        return std::string("avec --csv, il faut un type et un dossier : TYPE DOSSIER --csv "
                           "FICHIER");
    if (!args.csvFile && delimiterGiven)
        return std::string("--delimiteur ne s'emploie qu'avec --csv");
    if (!args.csvFile && positional.size() != 6)
        return std::string("il faut un type, un fichier et quatre valeurs : TYPE FICHIER SEXE "
                           "FREQUENCE QT_MAX QT_MIN");
    args.type = TypeIndex(positional[0]);
    if (args.type == 0)
        return "type inconnu '" + calc::EscapeControls(positional[0]) +
               "' : csv, doc, html, pdf, rtf, txt, xls ou xml";
    args.file = std::string(positional[1]);
    if (args.file.empty())
        return std::string(args.csvFile ? "nom de dossier vide" : "nom de fichier vide");
    if (args.csvFile)
        return std::nullopt;
    // A name that promises another format would give a file no reader opens.
    const int named = reports::exportTypeOfName(QString::fromLocal8Bit(args.file.c_str()));
    if (named != 0 && named != args.type &&
        !(reports::exportSuffix(named) == QLatin1String("doc") && args.type == 5) &&
        !(reports::exportSuffix(named) == QLatin1String("rtf") && args.type == 2))
        return "'" + args.file + "' porte l'extension d'un autre type que " +
               std::string(positional[0]);
    args.values.assign(positional.begin() + 2, positional.end());
    return std::nullopt;
}

} // namespace

bool IsReportCommand(int argc, char **argv)
{
    return argc >= 2 && std::string_view(argv[1]) == kOption;
}

int RunReportCommand(int argc, char **argv)
{
    Arguments args;
    if (const auto problem = Read(argc, argv, args))
        return BadArguments(*problem);
    calc::TQTMeasures measures;
    if (!args.csvFile) {
        const std::string reasons = calc::ReadMeasures(args.values[0], args.values[1],
                                                       args.values[2], args.values[3], measures);
        if (!reasons.empty()) {
            std::cerr << "tolvenar : " << reasons << '\n';
            return kExitBadArguments;
        }
    }

    // No window is ever shown: the report is only rendered. Qt's own
    // remarks (a missing runtime folder...) would break "silent on success".
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "tolvenar : " << text.toStdString() << '\n';
    });
    int qtArgc = 1;
    ui::Application app(qtArgc, argv);

    if (args.csvFile)
        return RunBatchReports(
            {args.type, args.file, *args.csvFile, args.delimiter, args.predicted},
            app.decimalSeparator());
    try {
        const QString note = WriteReport(measures, app.decimalSeparator(), args.predicted,
                                         args.type, QString::fromLocal8Bit(args.file.c_str()));
        if (!note.isEmpty())
            std::cerr << "tolvenar : attention : " << note.toStdString() << '\n';
    } catch (const std::exception &e) {
        std::cerr << "tolvenar : " << e.what() << '\n';
        return kExitNotWritten;
    }
    return kExitOk;
}

} // namespace tolvenar::app
