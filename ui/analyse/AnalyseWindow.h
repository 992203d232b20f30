// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/analyse/AnalyseData.h"
#include "ui/analyse/AnalyseView.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace tolvenar::ui {

class ChartKey;
class CorrectedChart;
class PredictedChart;
class ValueTable;

// "Analyse de l'intervalle QT": the 27 corrected values against a published
// set of cut-offs, how they spread, and the predicted QT over heart rate with
// the measured point. Modeless: it follows the main window's inputs, read
// through the host as the other readers read them, by component name.
//
// The sheet (banner, charts, tables) is what is printed; the charts alone are
// what is copied and saved as a picture.
class TAnalyseForm : public QWidget, public AnalyseView
{
    Q_OBJECT
    Q_DISABLE_COPY(TAnalyseForm)
public:
    static constexpr int kSheetWidth = 1000;
    static constexpr int kSheetHeight = 850;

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

    AnalyseHost m_host;
    const calc::QtcCriteriaSet *m_set;
    AnalyseData m_data;
    QString m_selected; // component name, empty for none

    QComboBox *m_criteria = nullptr;
    QComboBox *m_formula = nullptr;
    QWidget *m_sheet = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_setLine = nullptr;
    QWidget *m_charts = nullptr;
    CorrectedChart *m_corrected = nullptr;
    PredictedChart *m_predicted = nullptr;
    ChartKey *m_correctedKey = nullptr;
    ChartKey *m_predictedKey = nullptr;
    ValueTable *m_table = nullptr;
    ValueTable *m_statistics = nullptr;
};

} // namespace tolvenar::ui
