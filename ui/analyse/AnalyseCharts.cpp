// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseCharts.h"

#include "resources/Fonts.h"
#include "ui/FormulaNames.h"
#include "ui/WindowLook.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolvenar::ui {

namespace {

constexpr double kFirstRank = 0.5;
constexpr double kLastRank = calc::kCorrectedCount + 0.5;

QChart *newChart(QChartView *view, const QString &title)
{
    view->setRenderHint(QPainter::Antialiasing);

    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    chart->setTitleFont(resources::arial(15, true));
    chart->setTitleBrush(kHeading);
    chart->legend()->setVisible(false);
    // The keys are labels under the charts. Attached, the hidden legend
    // would still lay the whole chart out again (axes, labels) whenever a
    // series' points are replaced, that is at every input change.
    chart->legend()->detachFromChart();
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Axis labels take their minus sign from the chart's locale: this one
    // writes U+2212, as the rest of the window does, and groups no digits.
    QLocale minusSign(QLocale::Swedish, QLocale::Sweden);
    minusSign.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(minusSign);
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    return chart;
}

QValueAxis *newAxis(QChart *chart, Qt::Alignment side, const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(resources::arial(11, true));
    axis->setLabelsFont(resources::arial(11));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axis, side);
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QValueAxis *x, QValueAxis *y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A round range around [low, high], ticks `step` ms apart, or 2, 5, 10…
// times that where more than 13 ticks would be needed: a clamped count of
// ticks had put the labels on odd values.
void setRoundRange(QValueAxis *axis, double low, double high, double step)
{
    static constexpr double kFactors[] = {1, 2, 5, 10, 20, 50};
    for (const double factor : kFactors) {
        const double apart = step * factor;
        // A step of room at each end; none below zero unless a value is
        // (a linear correction at an extreme rate can give one).
        const double room = std::floor((low - step) / apart) * apart;
        const double from = low >= 0 ? std::max(0.0, room) : room;
        const double to = std::ceil((high + step) / apart) * apart;
        const int ticks = int(std::lround((to - from) / apart)) + 1;
        if (ticks <= 13 || factor == kFactors[std::size(kFactors) - 1]) {
            axis->setRange(from, to);
            axis->setTickCount(std::max(ticks, 3));
            return;
        }
    }
}

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A new name lays the whole chart out again: only when it differs.
void setNameIfNew(QAbstractSeries *series, const QString &name)
{
    if (series != nullptr && series->name() != name)
        series->setName(name);
}

// The key's entries, each sample drawn as its series is.
std::vector<KeyEntry> keyOf(const QList<QAbstractSeries *> &series)
{
    std::vector<KeyEntry> entries;
    for (QAbstractSeries *s : series) {
        if (s->name().isEmpty())
            continue;
        if (auto *scatter = qobject_cast<QScatterSeries *>(s)) {
            if (scatter->points().isEmpty() && scatter->brush().style() != Qt::NoBrush)
                continue; // a class no formula falls in
            const bool ring = scatter->brush().style() == Qt::NoBrush;
            entries.push_back({ring ? QColor(Qt::black) : scatter->color(),
                               ring
                                   ? KeyMark::Ring
                                   : (scatter->markerShape() == QScatterSeries::MarkerShapeRectangle
                                          ? KeyMark::Square
                                          : KeyMark::Disc),
                               s->name()});
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
            entries.push_back({line->pen().color(), KeyMark::Line, s->name(), line->pen().style()});
        }
    }
    return entries;
}

} // namespace

void GridChartView::paintGridOf(QValueAxis *axis)
{
    axis->setGridLineVisible(false);
    m_gridAxes.push_back(axis);
    // The chart's own background would hide a grid painted under the scene.
    chart()->setBackgroundVisible(false);
}

void GridChartView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QChart *c = chart();
    painter->fillRect(rect, c->backgroundBrush());
    const QRectF plot = c->mapRectToScene(c->plotArea());
    if (plot.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (QValueAxis *axis : m_gridAxes) {
        const int ticks = axis->tickCount();
        if (ticks < 2)
            continue;
        painter->setPen(axis->gridLinePen());
        const bool vertical = axis->orientation() == Qt::Horizontal;
        // As the chart spaces them: evenly from edge to edge of the plot.
        for (int i = 0; i < ticks; ++i) {
            const double f = double(i) / (ticks - 1);
            if (vertical) {
                const double x = plot.left() + f * plot.width();
                painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            } else {
                const double y = plot.bottom() - f * plot.height();
                painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
        }
    }
    painter->restore();
}

CorrectedChart::CorrectedChart(QWidget *parent) : GridChartView(parent)
{
    QChart *c =
        newChart(this, QStringLiteral("QT corrigé des 27 formules, du plus court au plus long"));
    setChart(c);
    // Points move at every input change: no index to keep up to date.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The whole view at every change: a partial repaint has left stale
    // pixels (a point, a label) that a reading would be taken from.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_x = newAxis(c, Qt::AlignBottom, QString());
    m_x->setRange(kFirstRank, kLastRank);
    m_x->setTickCount(10);
    m_x->setLabelsVisible(false);
    m_y = newAxis(c, Qt::AlignLeft, QStringLiteral("QTc (ms)"));
    paintGridOf(m_x);
    paintGridOf(m_y);
}

void CorrectedChart::rebuild(const calc::QtcCriteriaSet &set)
{
    QChart *c = chart();
    c->removeAllSeries();
    m_classSeries.clear();
    m_thresholds.clear();
    m_thresholdsShown = false;
    m_set = &set;
    m_classes = calc::QtcSetClasses(set);

    // A line for every row, drawn or not as the sex says (showThresholds).
    // Told apart by their dashes as well as their colours (460 and 480 were
    // two reds); none dotted, which is the measured QT max's.
    static constexpr Qt::PenStyle kStyles[] = {Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
    for (size_t i = 0; i < set.rows.size(); ++i) {
        const calc::QtcRow &row = set.rows[i];
        auto *line = new QLineSeries;
        QPen pen(classColor(calc::QtcClassOfRow(row, set)), 1.5, kStyles[i % std::size(kStyles)]);
        line->setPen(pen);
        attach(c, line, m_x, m_y);
        m_thresholds.push_back(line);
    }

    m_qtMax = new QLineSeries;
    m_qtMax->setPen(QPen(Qt::black, 2.0, Qt::DotLine));
    attach(c, m_qtMax, m_x, m_y);

    for (const calc::QtcClass &cls : m_classes) {
        auto *series = new QScatterSeries;
        const QColor colour = classColor(cls);
        series->setColor(colour);
        series->setBorderColor(colour.darker(130));
        series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        series->setMarkerSize(10);
        attach(c, series, m_x, m_y);
        m_classSeries.push_back(series);
    }

    m_selected = new QScatterSeries;
    m_selected->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_selected->setMarkerSize(20);
    m_selected->setBrush(Qt::NoBrush);
    m_selected->setPen(QPen(Qt::black, 2.5));
    attach(c, m_selected, m_x, m_y);
}

void CorrectedChart::showThresholds(calc::QtcSex sex)
{
    // For no sex every row is drawn; each says whom it is for. The rows for
    // the other sex stay as empty, unnamed lines: series made again at each
    // change of sex cost the chart a whole layout.
    m_sex = sex;
    m_thresholdsShown = true;
    m_thresholdValues.clear();
    for (size_t i = 0; i < m_thresholds.size(); ++i) {
        const calc::QtcRow &row = m_set->rows[i];
        QLineSeries *line = m_thresholds[i];
        if (sex == calc::QtcSex::Unspecified || calc::QtcRowAppliesTo(row, sex)) {
            setNameIfNew(line, utf8(calc::DescribeQtcRow(row, *m_set)));
            line->replace(QList<QPointF>{{kFirstRank, double(row.thresholdMs)},
                                         {kLastRank, double(row.thresholdMs)}});
            m_thresholdValues.push_back(row.thresholdMs);
        } else {
            setNameIfNew(line, QString());
            line->clear();
        }
    }
}

void CorrectedChart::showData(const AnalyseData &data, const calc::QtcCriteriaSet &set,
                              const QString &selected)
{
    if (m_set != &set)
        rebuild(set);
    if (!m_thresholdsShown || m_sex != data.sex)
        showThresholds(data.sex);

    std::vector<QList<QPointF>> points(m_classes.size());
    QList<QPointF> ring;
    QString ringName;
    double low = data.qtMax;
    double high = data.qtMax;
    for (size_t i = 0; i < data.corrected.size(); ++i) {
        const CorrectedEntry &e = data.corrected[i];
        const QPointF p(double(i + 1), e.valueMs);
        const auto at = std::find(m_classes.begin(), m_classes.end(), e.cls);
        if (at != m_classes.end())
            points[size_t(at - m_classes.begin())].append(p);
        if (componentName(e.field) == selected) {
            ring.append(p);
            ringName =
                e.name + QStringLiteral(" : ") + shownNumber(e.valueMs) + QStringLiteral(" ms");
        }
        low = std::min(low, double(e.valueMs));
        high = std::max(high, double(e.valueMs));
    }
    for (size_t k = 0; k < m_classSeries.size(); ++k) {
        // No count beside the class: the sets were not written to be
        // applied to all formulas and counted.
        setNameIfNew(m_classSeries[k], classLabel(m_classes[k], set));
        m_classSeries[k]->replace(points[k]);
    }
    m_selected->replace(ring);
    setNameIfNew(m_selected,
                 ringName.isEmpty() ? QStringLiteral("aucune formule corrigée choisie") : ringName);
    setNameIfNew(m_qtMax, QStringLiteral("QT max mesuré (non corrigé) : ") +
                              shownNumber(data.qtMax) + QStringLiteral(" ms"));
    m_qtMax->replace(
        QList<QPointF>{{kFirstRank, double(data.qtMax)}, {kLastRank, double(data.qtMax)}});

    // Thresholds within reach stay in view; far ones do not squash the points.
    for (int t : m_thresholdValues) {
        if (t > low - 80 && t < high + 80) {
            low = std::min(low, double(t));
            high = std::max(high, double(t));
        }
    }
    setRoundRange(m_y, low, high, high - low > 200 ? 50 : 20);
}

std::vector<KeyEntry> CorrectedChart::key() const
{
    return keyOf(chart()->series());
}

std::vector<KeyEntry> PredictedChart::key() const
{
    return keyOf(chart()->series());
}

PredictedChart::PredictedChart(QWidget *parent) : GridChartView(parent)
{
    QChart *c = newChart(this, QStringLiteral("QT théorique selon la fréquence cardiaque"));
    setChart(c);
    // The whole view at every change: repainting only around the measured
    // point left the old curves and axis labels standing after a reset.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Points move at every input change: no index to keep up to date.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_x = newAxis(c, Qt::AlignBottom, QStringLiteral("fréquence cardiaque (bats/min)"));
    m_y = newAxis(c, Qt::AlignLeft, QStringLiteral("QT (ms)"));
    paintGridOf(m_x);
    paintGridOf(m_y);
}

void PredictedChart::rebuild(const std::vector<PredictedCurve> &curves)
{
    // Nine colours far enough apart to tell the curves from one another.
    static const QColor kColours[] = {
        {31, 119, 180}, {255, 127, 14},  {44, 160, 44},   {214, 39, 40},  {148, 103, 189},
        {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34},
    };
    QChart *c = chart();
    std::vector<calc::QTField> fields;
    for (const PredictedCurve &curve : curves)
        fields.push_back(curve.field);
    // The series stay while the formulas drawn do (a new range only moves
    // their points): making them again costs a whole layout.
    if (fields == m_fields && m_measured != nullptr) {
        fillCurves(curves);
        return;
    }
    c->removeAllSeries();
    m_curves.clear();
    m_fields.clear();
    for (const PredictedCurve &curve : curves) {
        auto *series = new QLineSeries;
        const auto index =
            std::find(kPredictedFields.begin(), kPredictedFields.end(), curve.field) -
            kPredictedFields.begin();
        series->setColor(kColours[index]);
        series->setName(curve.name);
        attach(c, series, m_x, m_y);
        m_curves.push_back(series);
        m_fields.push_back(curve.field);
    }
    m_measured = new QScatterSeries;
    // The values are on the point and in the window's summary line: a name
    // that changed with every input would lay the chart out again each time.
    m_measured->setName(QStringLiteral("mesuré (fréquence cardiaque, QT max)"));
    m_measured->setColor(kMaroon);
    m_measured->setBorderColor(Qt::black);
    m_measured->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_measured->setMarkerSize(12);
    m_measured->setPointLabelsVisible(true);
    m_measured->setPointLabelsFont(resources::arial(12, true));
    m_measured->setPointLabelsColor(kMaroon);
    m_measured->setPointLabelsClipping(false);
    attach(c, m_measured, m_x, m_y);
    fillCurves(curves);
}

void PredictedChart::fillCurves(const std::vector<PredictedCurve> &curves)
{
    for (size_t i = 0; i < curves.size(); ++i)
        m_curves[i]->replace(QList<QPointF>(curves[i].points.begin(), curves[i].points.end()));
    m_x->setRange(m_range.from, m_range.to);
    m_x->setTickCount(m_range.ticks);
    // The QT axis spans the curves of both sexes over the rates: a change of
    // sex then leaves it, and the chart's layout, as they are, and a man's
    // curves compare with a woman's on the same scale.
    if (m_extentOf.from == m_range.from && m_extentOf.to == m_range.to)
        return;
    m_extentOf = m_range;
    m_curvesLow = 1e9;
    m_curvesHigh = -1e9;
    for (const QString &sex : {QStringLiteral("Masculin"), QStringLiteral("Féminin")}) {
        for (const PredictedCurve &curve : predictedCurves(sex, m_range)) {
            for (const QPointF &p : curve.points) {
                m_curvesLow = std::min(m_curvesLow, p.y());
                m_curvesHigh = std::max(m_curvesHigh, p.y());
            }
        }
    }
}

void PredictedChart::showData(const AnalyseData &data, const QString &selected)
{
    const RateRange range = predictedRateRange(data.heartRate);
    if (!m_built || data.sexText != m_sexText || range.from != m_range.from ||
        range.to != m_range.to) {
        m_built = true;
        m_sexText = data.sexText;
        m_range = range;
        rebuild(predictedCurves(data.sexText, range));
    }
    for (size_t i = 0; i < m_curves.size(); ++i) {
        QPen pen = m_curves[i]->pen();
        const double width = componentName(m_fields[i]) == selected ? 4.0 : 1.6;
        if (pen.widthF() == width)
            continue;
        pen.setWidthF(width);
        m_curves[i]->setPen(pen);
    }
    const QString label =
        QStringLiteral("QT max ") + shownNumber(data.qtMax) + QStringLiteral(" ms");
    if (m_measured->pointLabelsFormat() != label)
        m_measured->setPointLabelsFormat(label);
    m_measured->replace(QList<QPointF>{{double(data.heartRate), double(data.qtMax)}});
    const double low = std::min(m_curvesLow, double(data.qtMax));
    const double high = std::max(m_curvesHigh, double(data.qtMax));
    setRoundRange(m_y, std::max(low, 0.0), high, 50);
}

} // namespace tolvenar::ui
