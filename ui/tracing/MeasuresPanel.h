// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TracingSource.h"
#include "Transfer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tolvenar::ui::tracing {

// The right side of "Mesure sur le tracé": the QT of every lead with its
// "Retenue" box, the measures the calculator takes (exact and rounded), the
// machine's own, the last caliper's readout, and "Reporter dans le
// calculateur" with its result or its refusal. It reads only the source's
// interface, so a picture measured with calipers fills it as a recording does.
class MeasuresPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(MeasuresPanel)
public:
    static constexpr int kWidth = 340;

    explicit MeasuresPanel(QWidget *parent = nullptr);

    // Not owned; null shows an empty panel.
    void setSource(TracingSource *source);
    void setCaliperText(const QString &text);
    void setMarkText(const QString &text);
    // What "Reporter" would do now.
    TransferPlan plan() const;

public slots:
    // Reads the source again: after a mark moved or a lead was set aside.
    void refresh();
    void reportToCalculator();

signals:
    // The user kept or set aside a lead: the paper greys it or not.
    void leadsChanged();
    void transferred(const tolvenar::ui::tracing::Transfer &transfer);

private:
    void fillTable();
    void showReportLine(const QString &text, bool refusal);

    TracingSource *m_source = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_qtMax = nullptr;
    QLabel *m_qtMin = nullptr;
    QLabel *m_qtGlobal = nullptr;
    QLabel *m_sex = nullptr;
    QLabel *m_machine = nullptr;
    QLabel *m_caliper = nullptr;
    QLabel *m_mark = nullptr;
    QPushButton *m_report = nullptr;
    QLabel *m_reportLine = nullptr;
    bool m_refused = false;
    std::optional<Transfer> m_reported; // what the line says was reported
    bool m_filling = false;
};

} // namespace tolvenar::ui::tracing
