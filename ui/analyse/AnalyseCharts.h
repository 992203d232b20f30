// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChartKey.h"
#include "ui/analyse/AnalyseData.h"

#include <QChartView>

#include <vector>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace tolvenar::ui {

// A chart view that paints its axes' grid itself, without antialiasing: the
// grid lines are horizontal and vertical, and stroking them antialiased was
// the costliest part of redrawing a chart after an input change. Points,
// curves and thresholds keep the view's antialiasing.
class GridChartView : public QChartView
{
    Q_OBJECT
    Q_DISABLE_COPY(GridChartView)
public:
    explicit GridChartView(QWidget *parent = nullptr) : QChartView(parent) {}

protected:
    // Takes over the axis' grid from the chart; call once the axis is attached.
    void paintGridOf(QValueAxis *axis);
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    std::vector<QValueAxis *> m_gridAxes;
};

// The 27 corrected values, sorted, one point each in the colour of its class
// (one series per class, so the legend reads as the key), the set's
// thresholds for the sex as dashed lines (each its own dashes), the measured
// QT max as a dotted one, and the selected formula ringed (named in the key: a label beside
// the point would run off the plot for the longest ones).
class CorrectedChart : public GridChartView
{
    Q_OBJECT
    Q_DISABLE_COPY(CorrectedChart)
public:
    explicit CorrectedChart(QWidget *parent = nullptr);

    void showData(const AnalyseData &data, const calc::QtcCriteriaSet &set,
                  const QString &selected);

    // The class series, in the order of the set's classes.
    const std::vector<QScatterSeries *> &classSeries() const { return m_classSeries; }
    // The entries of the key under the chart.
    std::vector<KeyEntry> key() const;
    QScatterSeries *selectedSeries() const { return m_selected; }

private:
    void rebuild(const calc::QtcCriteriaSet &set);
    void showThresholds(calc::QtcSex sex);

    QValueAxis *m_x;
    QValueAxis *m_y;
    const calc::QtcCriteriaSet *m_set = nullptr;
    calc::QtcSex m_sex = calc::QtcSex::Unspecified;
    bool m_thresholdsShown = false; // for m_sex
    std::vector<calc::QtcClass> m_classes;
    std::vector<QScatterSeries *> m_classSeries;
    std::vector<QLineSeries *> m_thresholds;
    std::vector<int> m_thresholdValues;
    QLineSeries *m_qtMax = nullptr;
    QScatterSeries *m_selected = nullptr;
};

// The predicted QT of the nine formulas over heart rate, the sex-dependent
// ones for the chosen sex, and the measured (heart rate, QT max) point.
class PredictedChart : public GridChartView
{
    Q_OBJECT
    Q_DISABLE_COPY(PredictedChart)
public:
    explicit PredictedChart(QWidget *parent = nullptr);

    void showData(const AnalyseData &data, const QString &selected);

    const std::vector<QLineSeries *> &curves() const { return m_curves; }
    std::vector<KeyEntry> key() const;
    QScatterSeries *measured() const { return m_measured; }

private:
    void rebuild(const std::vector<PredictedCurve> &curves);
    void fillCurves(const std::vector<PredictedCurve> &curves);

    QValueAxis *m_x;
    QValueAxis *m_y;
    std::vector<QLineSeries *> m_curves;
    std::vector<calc::QTField> m_fields;
    QScatterSeries *m_measured = nullptr;
    QString m_sexText;
    RateRange m_range{0, 0};
    double m_curvesLow = 0; // ms, both sexes' curves over m_extentOf
    double m_curvesHigh = 0;
    RateRange m_extentOf{0, 0, 0};
    bool m_built = false;
};

} // namespace tolvenar::ui
