// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportWriter.h"

#include "calc/MeasureInput.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"

#include <QHash>

#include <memory>
#include <string>
#include <string_view>

namespace tolvenar::app {

// Builds a report without a window: the measures are calculated, the inputs and the result texts
// go into one table keyed by component name, and the report object reads its fields from that
// table through a lookup function. The export filter made from the type and path then receives the
// report.
QString WriteReport(const calc::TQTMeasures &measures, char decimalSeparator, bool predicted,
                    reports::ExportType type, const QString &path, const reports::WriteRules &rules)
{
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(measures, results, texts, decimalSeparator);
    // The texts the main window's fields would hold.
    QHash<QString, QString> fields;
    fields[QStringLiteral("COMBOSEX")] = QString::fromStdString(measures.SEX);
    // The cast drops any fraction, so a rate of 72.9 would reach IntegerText as 72.
    fields[QStringLiteral("EDITFREQUENCE")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.FREQUENCE)));
    fields[QStringLiteral("EDITMAXIMAL")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.MAXIMAL)));
    fields[QStringLiteral("EditMINIMAL")] =
        QString::fromStdString(calc::IntegerText(static_cast<int>(measures.MINIMAL)));
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        const auto field = static_cast<calc::QTField>(i);
        const std::string_view name = calc::ComponentName(field);
        // A string_view need not end in a null character, so its length goes with the pointer.
        fields[QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))] =
            QString::fromStdString(texts[field]);
    }
    // Holds a reference to the table, which must therefore live until the export returns; a name
    // missing from it reads as an empty string.
    const reports::FieldTextSource source = [&fields](const QString &name) {
        return fields.value(name);
    };

    std::unique_ptr<reports::QuickRep> report;
    if (predicted)
        report = std::make_unique<reports::TQuickReportImageBis>(source);
    else
        report = std::make_unique<reports::TQuickReportImage>(source);
    // As the export icon does before its first file.
    reports::SetDateSeparator(QLatin1Char(' '));
    const auto filter = reports::createExportFilter(type, path);
    return reports::ExportToFilter(*report, *filter, rules);
}

} // namespace tolvenar::app
