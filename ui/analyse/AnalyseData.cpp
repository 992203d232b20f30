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

// The whole text must be a number for this to return true. `value` is untouched when no digits
// lead the text or the number overflows an int, so callers set their own default first. It is
// written even on false when digits come first: "452x" stores 452 and returns false. A leading
// hyphen is read; a leading space or plus sign is not.
bool parseInt(const QString &text, int &value)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Drops the success flag, so an empty text simply reads as 0.
int readInt(const FieldTextFn &fieldText, calc::QTField field)
{
    int value = 0;
    parseInt(fieldText(componentName(field)), value);
    return value;
}

} // namespace

// Values are taken from the displayed texts, not calculated again, so the window agrees with what
// the main window shows. The sex has to be read before the loop, since each class depends on it.
AnalyseData analyseFields(const FieldTextFn &fieldText, const calc::QtcCriteriaSet &set)
{
    AnalyseData data;
    data.sexText = fieldText(QStringLiteral("COMBOSEX"));
    data.sex = calc::QtcSexFromItemText(data.sexText.toStdString());
    parseInt(fieldText(QStringLiteral("EDITFREQUENCE")), data.heartRate);
    parseInt(fieldText(QStringLiteral("EDITMAXIMAL")), data.qtMax);
    parseInt(fieldText(QStringLiteral("EditMINIMAL")), data.qtMin);
    // Read from its own field rather than worked out as qtMax - qtMin.
    data.dispersion = readInt(fieldText, calc::QTField::EditDISPERSION);
    data.dispersionClass = calc::ClassifyDispersion(data.dispersion);
    data.rateBand = calc::BazettRateBandOf(data.heartRate);

    data.complete = true;
    data.corrected.reserve(calc::kCorrectedCount);
    // Kept beside `corrected` in the order of kCorrectedFields; the two stop matching index by
    // index once `corrected` is sorted.
    std::vector<int> values;
    values.reserve(calc::kCorrectedCount);
    for (calc::QTField field : calc::kCorrectedFields) {
        CorrectedEntry entry{field, formulaName(field), 0, {}};
        // A text that is empty or not a number leaves 0 and clears `complete`, yet the entry is
        // still classified, listed and counted in the statistics. Consumers need `complete` to
        // tell such a set from a full one.
        if (!parseInt(fieldText(componentName(field)), entry.valueMs))
            data.complete = false;
        entry.cls = calc::ClassifyQtc(set, entry.valueMs, data.sex);
        values.push_back(entry.valueMs);
        data.corrected.push_back(std::move(entry));
    }
    // Stability is what keeps equal values in the order of kCorrectedFields, so ranks do not
    // change between two refreshes of the same data.
    std::stable_sort(
        data.corrected.begin(), data.corrected.end(),
        [](const CorrectedEntry &a, const CorrectedEntry &b) { return a.valueMs < b.valueMs; });
    // Walks the set's formulas, not the sorted entries, so the lead formula stays first whatever
    // its value. leadConclusion relies on that order.
    for (const calc::QTField field : set.formulas) {
        const auto at = std::find_if(data.corrected.begin(), data.corrected.end(),
                                     [field](const CorrectedEntry &e) { return e.field == field; });
        if (at != data.corrected.end())
            data.lead.push_back({field, at->name, at->valueMs, at->cls});
    }
    data.statistics = calc::ComputeQtcStatistics(values);
    data.counts = calc::CountQtcClasses(set, values, data.sex);
    return data;
}

// A range with n ticks has n - 1 intervals: 40 to 150 with 12 ticks gives 110 / 11 = 10 beats/min.
// At 140 the margin just fits the first span (150); 141 needs 151 and moves to 40-260.
RateRange predictedRateRange(int heartRate)
{
    constexpr int kMargin = 10;
    // Ticks 10, 20, 30, 40 and 50 beats/min apart.
    constexpr RateRange kSpans[] = {
        {40, 150, 12}, {40, 260, 12}, {40, 370, 12}, {40, 480, 12}, {0, 600, 13}};
    // 50 still fits the first span, as 50 - 10 = 40; 49 gives 39 and takes this range, which
    // starts at 0.
    if (heartRate - kMargin < kSpans[0].from)
        return {0, 160, 9}; // 20 apart
    // The spans must stay sorted by their upper end, because the first that fits is returned.
    for (const RateRange &span : kSpans) {
        if (heartRate + kMargin <= span.to)
            return span;
    }
    // Reached above 590 beats/min: the widest span is returned although the margin, or the rate
    // itself, no longer fits.
    return kSpans[std::size(kSpans) - 1];
}

// One engine run per rate feeds all the curves at once, so the cost grows with the number of rates
// and not with the number of curves.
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
        for (PredictedCurve &curve : curves) {
            const double qt = predictedValue(results, curve.field);
            // Curves can therefore differ in their number of points, so an index does not stand
            // for the same rate in each.
            if (qt >= 0)
                curve.points.emplace_back(rate, qt);
        }
        if (rate == range.to)
            break;
    }
    return curves;
}

// Long classes go from orange to dark red and short ones from light to dark blue as the degree
// rises. A degree other than First or Third takes the middle shade.
QColor classColor(const calc::QtcClass &cls)
{
    switch (cls.kind) {
    case QtcKind::Normal:
        return {0, 140, 60};
    case QtcKind::BorderlineLong:
        return {230, 150, 0};
    case QtcKind::Long:
        switch (cls.degree) {
        case QtcDegree::First:
            return {240, 100, 40};
        case QtcDegree::Third:
            return {128, 0, 0};
        default:
            return {210, 20, 30};
        }
    case QtcKind::ConditionalShort:
        return {0, 170, 200};
    case QtcKind::Short:
        switch (cls.degree) {
        case QtcDegree::First:
            return {80, 140, 230};
        case QtcDegree::Third:
            return {0, 0, 128};
        default:
            return {20, 60, 200};
        }
    case QtcKind::NeedsSex:
        return {128, 128, 128};
    case QtcKind::Implausible:
        return {90, 90, 90};
    }
    // Only a kind without a case above gets here; it shares the grey of NeedsSex.
    return {128, 128, 128};
}

QString classLabel(const calc::QtcClass &cls, const calc::QtcCriteriaSet &set)
{
    return QString::fromStdString(calc::QtcClassLabel(cls, set));
}

QString statisticText(double value, char decimalSeparator)
{
    return withMinusSign(QString::fromStdString(calc::FormatQtcStatistic(value, decimalSeparator)));
}

QString shownNumber(int value)
{
    return withMinusSign(QString::number(value));
}

// Only the first character can change, and an empty text fails the test before text[0] is touched.
// The result is for display: parseInt would reject it, as U+2212 has no Latin-1 form.
QString withMinusSign(QString text)
{
    if (text.startsWith(QLatin1Char('-')))
        text[0] = QChar(0x2212);
    return text;
}

namespace {

// The length is passed because a string_view need not end with a null character.
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString leadValue(const LeadEntry &e, const calc::QtcCriteriaSet &set)
{
    return shownNumber(e.valueMs) + QStringLiteral(" ms, ") + classLabel(e.cls, set);
}

} // namespace

// The empty case must return first, since front() needs an entry. Otherwise the first entry opens
// the sentence, the others follow after semicolons, and the set's note, if it has one, closes it
// in brackets.
QString leadConclusion(const AnalyseData &data, const calc::QtcCriteriaSet &set)
{
    if (data.lead.empty())
        return QStringLiteral("Les ") + utf8(set.title) +
               QStringLiteral(" ne désignent pas de formule : les 27 valeurs ci-dessous sont "
                              "chacune confrontées à leurs seuils, sans conclusion d'ensemble.");
    const LeadEntry &first = data.lead.front();
    QString text = QStringLiteral("Selon ") + utf8(set.title) +
                   QStringLiteral(", sur la formule de ") + first.name;
    if (first.field == calc::QTField::EDITSAGIE)
        text += QStringLiteral(" (Framingham)");
    text += QStringLiteral(" : ") + leadValue(first, set);
    for (size_t i = 1; i < data.lead.size(); ++i)
        text += QStringLiteral(" ; ") + data.lead[i].name + QStringLiteral(" à côté : ") +
                leadValue(data.lead[i], set);
    if (!set.formulaNote.empty())
        text += QStringLiteral(" (") + utf8(set.formulaNote) + QLatin1Char(')');
    return text + QLatin1Char('.');
}

// The limits 60 and 90 are written out in these texts while BazettRateBandOf chooses the band, so
// a change to one has to be made in the other.
QString rateNote(const AnalyseData &data)
{
    QString where;
    switch (data.rateBand) {
    case calc::BazettRateBand::Within:
        return {};
    case calc::BazettRateBand::Slow:
        where = QStringLiteral(" bats/min, sous 60 : la correction de Bazett y sous-corrige");
        break;
    case calc::BazettRateBand::Fast:
        where = QStringLiteral(" bats/min, au-dessus de 90 : la correction de Bazett y surcorrige");
        break;
    }
    // `where` ends without punctuation because this tail continues the same sentence.
    return QStringLiteral("Fréquence de ") + shownNumber(data.heartRate) + where +
           QStringLiteral(", elle est peu fiable à cette fréquence ; les recommandations "
                          "AHA/ACCF/HRS 2009 préfèrent une correction par régression linéaire "
                          "(SAGIE, dite de Framingham, ou HODGES).");
}

} // namespace tolvenar::ui
