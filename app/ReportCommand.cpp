// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommand.h"

#include "BatchReports.h"
#include "ReportWriter.h"
#include "calc/MeasureInput.h"
#include "cli/Arguments.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "reports/ExportFilters.h"
#include "ui/Application.h"

#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::app {

namespace {

// Writes reports from the command line, either one from four values given as arguments or one per
// row of a CSV file. Read turns the arguments after --exporter into an Arguments value, or into a
// message that ends the run. For a single report the measures are checked next, then the
// application object is created and WriteReport does the rendering and writing. With --csv,
// RunBatchReports takes over once that object exists, and its status becomes the program's.
constexpr std::string_view kOption = "--exporter";

int BadArguments(std::string_view message)
{
    std::cerr << "tolvenar : " << message << "\n"
              << "Essayez \u00ab tolvenar --help \u00bb.\n";
    return kExitBadArguments;
}

// The file type a TYPE argument names (any case).
std::optional<reports::ExportType> TypeOf(std::string_view type)
{
    // Types are numbered from 1 and known by their file suffix, without the dot: "PDF" folds to
    // "pdf" and matches that suffix.
    const std::string folded = calc::FoldCase(type);
    for (int index = 1; index <= reports::kExportTypeCount; ++index) {
        if (reports::exportSuffix(index).toStdString() == folded)
            return static_cast<reports::ExportType>(index);
    }
    return std::nullopt;
}

struct Arguments
{
    reports::ExportType type = reports::ExportType::Csv;
    std::string file;
    // Views of the argv strings, not copies. Filled only without --csv, and then with exactly four
    // values: SEXE, FREQUENCE, QT_MAX, QT_MIN.
    std::vector<std::string_view> values;
    bool predicted = false;
    std::optional<std::string> csvFile; // --csv: `file` is then the folder
    char delimiter = ',';
};

// Whether a file named for type `named` may hold a report of `type`: its own
// type, or .doc and .rtf for each other, both types writing the same RTF.
bool NameFitsType(reports::ExportType named, reports::ExportType type)
{
    using T = reports::ExportType;
    return named == type || (named == T::Doc && type == T::Rtf) ||
           (named == T::Rtf && type == T::Doc);
}

// Reads the arguments after --exporter; returns the message for bad ones.
std::optional<std::string> Read(std::span<const std::string_view> argv, Arguments &args)
{
    std::optional<std::string_view> page;
    // args.delimiter starts as a comma and cannot tell whether the option was given. This flag
    // serves the check for a repeat and the rule that --delimiteur needs --csv.
    bool delimiterGiven = false;
    using Value = std::optional<std::string_view>;
    using Problem = std::optional<std::string>;
    // The handlers refer to the locals of Read and to args, so the rules must not be kept after
    // Read returns. A handler returns a message to refuse a value, nullopt to accept it.
    const cli::OptionRule rules[] = {
        {{"--page"},
         cli::OptionValue::Required,
         [&](Value value) -> Problem {
             if (page)
                 return std::string("--page donn\u00e9 deux fois");
             if (!value)
                 return std::string(
                     "--page attend \u00ab corrige \u00bb ou \u00ab theorique \u00bb");
             // Only stored here; the word itself is judged after the whole line has been parsed.
             page = value;
             return std::nullopt;
         }},
        // As for tolvenar-calc, an option after --csv is not its file.
        {{"--csv"},
         cli::OptionValue::NotAnOption,
         [&](Value file) -> Problem {
             if (args.csvFile)
                 return std::string("--csv donn\u00e9 deux fois");
             if (!file || file->empty())
                 return std::string("--csv attend un fichier");
             args.csvFile = std::string(*file);
             return std::nullopt;
         }},
        {{"--delimiteur"},
         cli::OptionValue::Required,
         [&](Value value) -> Problem {
             if (delimiterGiven)
                 return std::string("--delimiteur donn\u00e9 deux fois");
             delimiterGiven = true;
             const auto delimiter = value ? cli::DelimiterOf(*value) : std::nullopt;
             // The null pointer tells a missing value from a bad one, so that the message can
             // differ.
             if (!delimiter)
                 return cli::DelimiterProblem(value ? &*value : nullptr);
             args.delimiter = *delimiter;
             return std::nullopt;
         }},
    };
    cli::OptionParse parsed = cli::ParseOptions(argv, rules);
    if (!parsed.error.empty())
        return std::move(parsed.error);
    const std::vector<std::string_view> &positional = parsed.positional;
    if (page) {
        // Both words are accepted with or without the accent. "corrige" leaves `predicted` at
        // false, the same as giving no --page.
        const std::string folded = calc::FoldCase(*page);
        if (folded == "theorique" || folded == "th\u00e9orique")
            args.predicted = true;
        else if (folded != "corrige" && folded != "corrig\u00e9")
            return "--page attend \u00ab corrige \u00bb ou \u00ab theorique \u00bb, pas '" +
                   cli::EchoedValue(*page) + "'";
    }
    if (args.csvFile && positional.size() != 2)
        return std::string("avec --csv, il faut un type et un dossier : TYPE DOSSIER --csv "
                           "FICHIER");
    // Comes before the count of six, so that "csv DOSSIER --delimiteur ;" is told about --csv and
    // not about missing values.
    if (!args.csvFile && delimiterGiven)
        return std::string("--delimiteur ne s'emploie qu'avec --csv");
    if (!args.csvFile && positional.size() != 6)
        return std::string("il faut un type, un fichier et quatre valeurs : TYPE FICHIER SEXE "
                           "FREQUENCE QT_MAX QT_MIN");
    const auto type = TypeOf(positional[0]);
    if (!type)
        return "type inconnu '" + cli::EchoedValue(positional[0]) +
               "' : csv, doc, html, pdf, rtf, txt, xls ou xml";
    args.type = *type;
    args.file = std::string(positional[1]);
    if (args.file.empty())
        return std::string(args.csvFile ? "nom de dossier vide" : "nom de fichier vide");
    // In a batch the name is a folder's and its extension promises nothing: a folder called
    // "mars.pdf" is accepted for any type.
    if (args.csvFile)
        return std::nullopt;
    // A name that promises another format would give a file no reader opens.
    const int named = reports::exportTypeOfName(QString::fromLocal8Bit(args.file.c_str()));
    // A result of 0 lets the name through for any type, so an extension is not required. With type
    // pdf, "bilan.csv" is refused.
    if (named != 0 && !NameFitsType(static_cast<reports::ExportType>(named), args.type))
        return "'" + cli::EscapeControls(args.file) + "' porte l'extension d'un autre type que " +
               std::string(positional[0]);
    args.values.assign(positional.begin() + 2, positional.end());
    return std::nullopt;
}

} // namespace

bool IsReportCommand(int argc, char **argv)
{
    // Only the exact word counts: unlike --grille, this option has no "=" form.
    return argc >= 2 && std::string_view(argv[1]) == kOption;
}

int RunReportCommand(int argc, char **argv)
{
    Arguments args;
    // Relies on IsReportCommand having said yes: with argc at 1 the range would end before it
    // starts.
    const std::vector<std::string_view> after(argv + 2, argv + argc);
    if (const auto problem = Read(after, args))
        return BadArguments(*problem);
    calc::TQTMeasures measures;
    if (!args.csvFile) {
        const cli::MeasureTexts texts = {args.values[0], args.values[1], args.values[2],
                                         args.values[3]};
        // Values are checked before the application object is built, so a bad one costs no Qt
        // start and gives status 1. With --csv this is skipped, as each row brings its own
        // measures.
        const calc::MeasureErrors errors =
            calc::ReadMeasures(texts[0], texts[1], texts[2], texts[3], measures);
        if (!errors.empty()) {
            std::cerr << "tolvenar : " << cli::MeasureErrorsText(errors, texts) << '\n';
            return kExitBadArguments;
        }
    }

    // No window is ever shown: the report is only rendered. Qt's own
    // remarks (a missing runtime folder...) would break "silent on success".
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // This handler and the platform variable must be in place before the application object, which
    // loads its platform plugin as it is built. Warnings are dropped; after a fatal message Qt
    // still ends the program once the handler returns.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "tolvenar : " << text.toStdString() << '\n';
    });
    int qtArgc = 1;
    ui::Application app(qtArgc, argv);

    // The braces fill BatchReportRequest by position. Its folder and csvFile are both strings, so
    // swapping those two fields would still compile and exchange their meaning.
    if (args.csvFile)
        return RunBatchReports(
            {args.type, args.file, *args.csvFile, args.delimiter, args.predicted},
            app.decimalSeparator());
    try {
        const QString note = WriteReport(measures, app.decimalSeparator(), args.predicted,
                                         args.type, QString::fromLocal8Bit(args.file.c_str()));
        // A note does not change the status: the call returned without throwing, so the remark is
        // printed and the result stays 0.
        if (!note.isEmpty())
            std::cerr << "tolvenar : attention : " << note.toStdString() << '\n';
    } catch (const std::exception &e) {
        // Arguments and values have passed their checks by now, so a failure here gets status 2,
        // which a script can tell from a bad command line.
        std::cerr << "tolvenar : " << e.what() << '\n';
        return kExitNotWritten;
    }
    return kExitOk;
}

} // namespace tolvenar::app
