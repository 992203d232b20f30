// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Field texts for the report tests, made by the real calculation core the
// way the main window makes them, and small readers of a generated page.

#include "calc/QTCalculation.h"
#include "reports/QuickRep.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tolvenar::test {

using FieldTexts = QHash<QString, QString>;

inline FieldTexts fieldTexts(const QString &sex, int rate, int maximal, int minimal)
{
    const calc::TQTMeasures measures{sex.toStdString(), double(rate), double(maximal),
                                     double(minimal)};
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(measures, results, texts, '.');
    FieldTexts fields;
    fields[QStringLiteral("COMBOSEX")] = sex;
    fields[QStringLiteral("EDITFREQUENCE")] = QString::number(rate);
    fields[QStringLiteral("EDITMAXIMAL")] = QString::number(maximal);
    fields[QStringLiteral("EditMINIMAL")] = QString::number(minimal);
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        const auto field = static_cast<calc::QTField>(i);
        const std::string_view name = calc::ComponentName(field);
        fields[QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))] =
            QString::fromStdString(texts[field]);
    }
    return fields;
}

// A source that reads whatever `fields` holds at the moment of the call.
inline reports::FieldTextSource sourceOf(std::shared_ptr<FieldTexts> fields)
{
    return [fields](const QString &name) { return fields->value(name); };
}

inline const reports::PageLabel *findLabel(const reports::ReportPage &page, const QString &name)
{
    for (const reports::PageLabel &label : page.labels) {
        if (label.name == name)
            return &label;
    }
    return nullptr;
}

inline const reports::PageLabel *findCaption(const reports::ReportPage &page, const QString &text)
{
    for (const reports::PageLabel &label : page.labels) {
        if (label.text == text)
            return &label;
    }
    return nullptr;
}

} // namespace tolvenar::test
