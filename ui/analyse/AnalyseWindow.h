// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/analyse/AnalyseData.h"
#include "ui/analyse/AnalyseView.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

namespace tolvenar::ui {

class ChartKey;
class CorrectedChart;
class GradPan;
class Magnetic;
class PredictedChart;
class ValueTable;

// "Analyse de l'intervalle QT": the class of the QTc of the formula the
// chosen set was written for, the 27 corrected values against the same rows
// as a cross-check, how they spread, and the predicted QT over heart rate
// with the measured point. Modeless: it follows the main window's inputs,
// read through the host as the other readers read them, by component name.
//
// The sheet (banner, charts, tables) is what is printed; the charts alone are
// what is copied and saved as a picture, under a title line that says what
// they were drawn for. The sheet scrolls in a window that can be smaller.
// Escape, Ctrl+W and F2 close it; without a window manager it is moved by
// its toolbar or banner, as the help window is.
class TAnalyseForm : public QWidget, public AnalyseView
{
    Q_OBJECT
    Q_DISABLE_COPY(TAnalyseForm)
public:
    static constexpr int kSheetWidth = 1000;
    static constexpr int kToolbarHeight = 40;
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 420;

    TAnalyseForm(const AnalyseHost &host, QWidget *parent = nullptr);
    ~TAnalyseForm() override;

    QWidget *window() override { return this; }
    void refresh() override;
    void selectFormula(const QString &componentName) override;
    QString selectedFormula() const override;

    const calc::QtcCriteriaSet &criteriaSet() const { return *m_set; }
    void setCriteriaSet(const calc::QtcCriteriaSet &set);
    const AnalyseData &data() const { return m_data; }

    QWidget *sheet() const { return m_sheet; }
    QWidget *charts() const { return m_charts; }
    // The whole sheet in view, and the toolbar.
    QSize sizeHint() const override;
    // What the analysis was made for: "Féminin, 120 bats/min, QT max 360 ms,
    // QT min 360 ms – critères ICH E14 / FDA 2005 – le 21/12/2026 à 11:40 –
    // Tolvenar 1.0.0", the date and time being now.
    QString contextLine() const;

public slots:
    void copyCharts();
    void saveChartsDialog();
    void printSheet();

private:
    void buildToolbar();
    void chooseCriteria(int index); // an item of the criteria list
    void buildSheet();
    void fillTables();
    void fillSummary();
    void layOutSheet();

    AnalyseHost m_host;
    const calc::QtcCriteriaSet *m_set;
    AnalyseData m_data;
    QString m_selected; // component name, empty for none

    QComboBox *m_criteria = nullptr;
    QComboBox *m_formula = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_sheet = nullptr;
    GradPan *m_banner = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_lead = nullptr;
    QLabel *m_rateNote = nullptr;
    QLabel *m_setLine = nullptr;
    Magnetic *m_magnetic = nullptr;
    QWidget *m_charts = nullptr;
    CorrectedChart *m_corrected = nullptr;
    PredictedChart *m_predicted = nullptr;
    ChartKey *m_correctedKey = nullptr;
    ChartKey *m_predictedKey = nullptr;
    ValueTable *m_table = nullptr;
    ValueTable *m_statistics = nullptr;
};

} // namespace tolvenar::ui
