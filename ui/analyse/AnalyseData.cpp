// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseData.h"

#include "ui/FormulaNames.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace tolvenar::ui {

using calc::QtcDegree;
using calc::QtcKind;

namespace {

bool parseInt(const QString &text, int &value)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

int readInt(const FieldTextFn &fieldText, calc::QTField field)
{
    int value = 0;
    parseInt(fieldText(componentName(field)), value);
    return value;
}

} // namespace

AnalyseData analyseFields(const FieldTextFn &fieldText, const calc::QtcCriteriaSet &set)
{
    AnalyseData data;
    data.sexText = fieldText(QStringLiteral("COMBOSEX"));
    data.sex = calc::QtcSexFromItemText(data.sexText.toStdString());
    parseInt(fieldText(QStringLiteral("EDITFREQUENCE")), data.heartRate);
    parseInt(fieldText(QStringLiteral("EDITMAXIMAL")), data.qtMax);
    parseInt(fieldText(QStringLiteral("EditMINIMAL")), data.qtMin);
    data.dispersion = readInt(fieldText, calc::QTField::EditDISPERSION);
    data.dispersionClass = calc::ClassifyDispersion(data.dispersion);

    data.complete = true;
    data.corrected.reserve(calc::kCorrectedCount);
    std::vector<int> values;
    values.reserve(calc::kCorrectedCount);
    for (calc::QTField field : calc::kCorrectedFields) {
        CorrectedEntry entry{field, formulaName(field), 0, {}};
        if (!parseInt(fieldText(componentName(field)), entry.valueMs))
            data.complete = false;
        entry.cls = calc::ClassifyQtc(set, entry.valueMs, data.sex);
        values.push_back(entry.valueMs);
        data.corrected.push_back(std::move(entry));
    }
    std::stable_sort(
        data.corrected.begin(), data.corrected.end(),
        [](const CorrectedEntry &a, const CorrectedEntry &b) { return a.valueMs < b.valueMs; });
    data.statistics = calc::ComputeQtcStatistics(values);
    data.counts = calc::CountQtcClasses(set, values, data.sex);
    return data;
}

RateRange predictedRateRange(int heartRate)
{
    constexpr int kMargin = 10;
    // Ticks 10, 20, 30, 40 and 50 beats/min apart.
    constexpr RateRange kSpans[] = {
        {40, 150, 12}, {40, 260, 12}, {40, 370, 12}, {40, 480, 12}, {0, 500, 11}};
    if (heartRate - kMargin < kSpans[0].from)
        return {0, 160, 9}; // 20 apart
    for (const RateRange &span : kSpans) {
        if (heartRate + kMargin <= span.to)
            return span;
    }
    return kSpans[std::size(kSpans) - 1];
}

std::vector<PredictedCurve> predictedCurves(const QString &sexText, RateRange range)
{
    const bool sexKnown =
        calc::QtcSexFromItemText(sexText.toStdString()) != calc::QtcSex::Unspecified;
    std::vector<PredictedCurve> curves;
    for (calc::QTField field : kPredictedFields) {
        if (!sexKnown && predictedDependsOnSex(field))
            continue;
        curves.push_back({field, formulaName(field), {}});
    }
    // About 60 runs whatever the span: smooth at the chart's size, and the
    // fewer segments, the quicker each redraw.
    const int step = std::max(2, (range.to - range.from) / 60);
    calc::TQTMeasures measures;
    measures.SEX = sexText.toStdString();
    // The predicted values depend on the rate (and sex) only; any QT will do.
    measures.MAXIMAL = 400;
    measures.MINIMAL = 400;
    calc::TQTResults results;
    calc::TQTTexts texts;
    // The engine's rates: a span may start below them.
    for (int rate = std::max(range.from, 10);; rate = std::min(rate + step, range.to)) {
        measures.FREQUENCE = rate;
        // Only the stored values are read: the ratios' separator does not matter.
        calc::CalculateQT(measures, results, texts, '.');
        for (PredictedCurve &curve : curves)
            curve.points.emplace_back(rate, predictedValue(results, curve.field));
        if (rate == range.to)
            break;
    }
    return curves;
}

QColor classColor(const calc::QtcClass &cls)
{
    switch (cls.kind) {
    case QtcKind::Normal:
        return {0, 140, 60};
    case QtcKind::BorderlineLong:
        return {230, 150, 0};
    case QtcKind::Long:
        switch (cls.degree) {
        case QtcDegree::Mild:
            return {240, 100, 40};
        case QtcDegree::Severe:
            return {128, 0, 0};
        default:
            return {210, 20, 30};
        }
    case QtcKind::BorderlineShort:
        return {0, 170, 200};
    case QtcKind::Short:
        switch (cls.degree) {
        case QtcDegree::Mild:
            return {80, 140, 230};
        case QtcDegree::Severe:
            return {0, 0, 128};
        default:
            return {20, 60, 200};
        }
    case QtcKind::NeedsSex:
        return {128, 128, 128};
    }
    return {128, 128, 128};
}

QString classLabel(const calc::QtcClass &cls, const calc::QtcCriteriaSet &set)
{
    const std::string_view label = calc::QtcClassLabel(cls, set.scored);
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QString statisticText(double value, char decimalSeparator)
{
    return QString::fromStdString(calc::FormatQtcStatistic(value, decimalSeparator));
}

} // namespace tolvenar::ui
