// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the analysis window shows, worked out from the main window's texts:
// the inputs, the 27 corrected values as displayed with their class under a
// criteria set, their statistics, and the predicted QT over a range of heart
// rates. Plain data, so the window, its tests and its benchmark share it.

#include "calc/QTCalculation.h"
#include "calc/QtcCriteria.h"
#include "calc/QtcStatistics.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace tolvenar::ui {

using FieldTextFn = std::function<QString(const QString &componentName)>;

struct CorrectedEntry
{
    calc::QTField field;
    QString name; // "BAZETT"
    int valueMs = 0;
    calc::QtcClass cls;
};

// The value of one of the set's own formulas, the ones its rows were written for.
struct LeadEntry
{
    calc::QTField field;
    QString name; // "FRIDERICIA"
    int valueMs = 0;
    calc::QtcClass cls;
};

struct PredictedCurve
{
    calc::QTField field;
    QString name;
    std::vector<QPointF> points; // (heart rate in beats/min, predicted QT in ms)
};

struct AnalyseData
{
    QString sexText; // "Masculin", "Féminin" or empty
    calc::QtcSex sex = calc::QtcSex::Unspecified;
    int heartRate = 0;  // beats/min
    int qtMax = 0;      // ms
    int qtMin = 0;      // ms
    int dispersion = 0; // ms, as displayed
    calc::DispersionClass dispersionClass = calc::DispersionClass::WithinLandmark;
    calc::BazettRateBand rateBand = calc::BazettRateBand::Within;
    bool complete = false; // every corrected text read as an integer
    // The set's own formulas, lead first; empty for a set that names none.
    std::vector<LeadEntry> lead;
    // Sorted by value, ties in the engine's order: rank i is the (i+1)-th smallest.
    std::vector<CorrectedEntry> corrected;
    calc::QtcStatistics statistics;
    std::vector<calc::QtcClassCount> counts;
};

// Reads the inputs and the 27 corrected texts through `fieldText` and
// classifies them under `set`.
AnalyseData analyseFields(const FieldTextFn &fieldText, const calc::QtcCriteriaSet &set);

// The heart rates the predicted curves span: 40 to 150 beats/min, widened
// to take in the measured rate with a margin, by whole spans whose ticks
// fall on round rates. Stepping the rate then moves only the measured point
// until it enters the next span (a new span lays both axes out again).
struct RateRange
{
    int from = 40;
    int to = 150;
    int ticks = 12; // 10 beats/min apart
};
RateRange predictedRateRange(int heartRate);

// The nine predicted QT curves over `range`, each point a run of the engine
// at that heart rate for `sexText` (the sex-dependent ones are left out when
// no sex is chosen, as the engine would not compute them). A QT below zero
// is no QT: such points are left out.
std::vector<PredictedCurve> predictedCurves(const QString &sexText, RateRange range);

// The colour a class is drawn in, in the chart, the table and the legend.
QColor classColor(const calc::QtcClass &cls);
// The French label of a class under `set` ("allongé", "normal (0 point)").
QString classLabel(const calc::QtcClass &cls, const calc::QtcCriteriaSet &set);

// A statistic as shown ("447,5", "−417,5"), from the calc layer's one text form.
QString statisticText(double value, char decimalSeparator);
// A whole number as the window shows it: a negative one with the minus sign
// U+2212, not the hyphen the files and the command line keep.
QString shownNumber(int value);
// The same change on a text already made.
QString withMinusSign(QString text);

// The lead conclusion in words: "Selon ICH E14 / FDA 2005, sur la formule de
// FRIDERICIA : 452 ms, catégorie > 450 ms ; BAZETT à côté : 509 ms, ...".
QString leadConclusion(const AnalyseData &data, const calc::QtcCriteriaSet &set);
// The note on Bazett's correction outside 60-90 beats/min; empty within.
QString rateNote(const AnalyseData &data);

} // namespace tolvenar::ui
