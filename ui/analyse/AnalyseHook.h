// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AnalyseView.h"
#include "calc/QTCalculation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

namespace tolvenar::ui {

class FlatEdit;

// The main window's side of the analysis window: F2 and a double-click on a
// corrected or predicted field open it (loading its library the first time),
// every recalculation refreshes it. The fields' tooltips are made when they
// are asked for, under the set chosen at that moment. A library that
// cannot be loaded is an error that reaches the error box.
class AnalyseHook : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(AnalyseHook)
public:
    // `window` is the main window the shortcut and the analysis window belong to.
    AnalyseHook(QWidget *window, AnalyseHost host,
                const std::array<FlatEdit *, calc::QTFieldCount> &fields);
    ~AnalyseHook() override;

    // Shows the analysis window, with the formula of `componentName` selected
    // when it names a corrected or predicted field.
    void open(const QString &componentName = QString());
    // After each calculation.
    void resultsChanged();
    // Null until the window is first opened.
    AnalyseView *view() const;
    // The tooltip of a result field, as it would show now.
    QString tooltipText(const QString &componentName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBesideMainWindow(QWidget *w) const;

    QWidget *m_window;
    AnalyseHost m_host;
    std::array<FlatEdit *, calc::QTFieldCount> m_fields;
    AnalyseView *m_view = nullptr;
    QPointer<QWidget> m_viewWindow;
};

} // namespace tolvenar::ui
