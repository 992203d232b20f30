#include "ReportCommand.h"

#include "calc/MeasureInput.h"
#include "calc/QTCalculation.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"
#include "ui/Application.h"

#include <QHash>

#include <cstring>
#include <iostream>
#include <memory>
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
};

// Reads the arguments after --exporter; returns the message for bad ones.
std::optional<std::string> Read(int argc, char **argv, Arguments &args)
{
    std::vector<std::string_view> positional;
    std::optional<std::string_view> page;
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
        } else if (isOption) {
            return "option inconnue '" + std::string(arg) + "'";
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
    if (positional.size() != 6)
        return std::string("il faut un type, un fichier et quatre valeurs : TYPE FICHIER SEXE "
                           "FREQUENCE QT_MAX QT_MIN");
    args.type = TypeIndex(positional[0]);
    if (args.type == 0)
        return "type inconnu '" + std::string(positional[0]) +
               "' : csv, doc, html, pdf, rtf, txt, xls ou xml";
    args.file = std::string(positional[1]);
    if (args.file.empty())
        return std::string("nom de fichier vide");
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
    const std::string reasons = calc::ReadMeasures(args.values[0], args.values[1], args.values[2],
                                                   args.values[3], measures);
    if (!reasons.empty()) {
        std::cerr << "tolvenar : " << reasons << '\n';
        return kExitBadArguments;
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

    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(measures, results, texts, app.decimalSeparator());
    // The texts the main window's fields would hold.
    QHash<QString, QString> fields;
    fields[QStringLiteral("COMBOSEX")] = QString::fromStdString(measures.SEX);
    fields[QStringLiteral("EDITFREQUENCE")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.FREQUENCE)));
    fields[QStringLiteral("EDITMAXIMAL")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.MAXIMAL)));
    fields[QStringLiteral("EditMINIMAL")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.MINIMAL)));
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        const auto field = static_cast<calc::QTField>(i);
        const std::string_view name = calc::ComponentName(field);
        fields[QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))] =
            QString::fromStdString(texts[field]);
    }
    const reports::FieldTextSource source = [&fields](const QString &name) {
        return fields.value(name);
    };

    std::unique_ptr<reports::QuickRep> report;
    if (args.predicted)
        report = std::make_unique<reports::TQuickReportImageBis>(source);
    else
        report = std::make_unique<reports::TQuickReportImage>(source);
    // As the export icon does before its first file.
    reports::SetDateSeparator(QLatin1Char(' '));
    try {
        const auto filter =
            reports::createExportFilter(args.type, QString::fromLocal8Bit(args.file.c_str()));
        reports::ExportToFilter(*report, *filter);
    } catch (const std::exception &e) {
        std::cerr << "tolvenar : " << e.what() << '\n';
        return kExitNotWritten;
    }
    return kExitOk;
}

} // namespace tolvenar::app
