// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TracingView.h"

#include <QObject>
#include <QPointer>

namespace tolvenar::ui {

// The main window's side of "Mesure sur le tracé": F3 opens the window, Ctrl+O
// opens it with its file dialog, and a file dropped on the main window opens
// in it. The window is made on first use (loading its library the first
// time) and kept. A library that cannot be loaded is an error that reaches
// the error box.
class TracingHook : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TracingHook)
public:
    TracingHook(QWidget *window, tracing::TracingHost host);
    ~TracingHook() override;

    // Shows the window (made the first time); a tracing::TracingWindow.
    QWidget *open();
    // Shows the window and its file dialog.
    void openAndChoose();
    // Shows the window with `path` in it, or with the reason it cannot be read.
    bool openFile(const QString &path);
    // Null until first opened.
    QWidget *window() const { return m_viewWindow.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    tracing::TracingView *view();

    QWidget *m_window;
    tracing::TracingHost m_host;
    tracing::TracingView *m_view = nullptr;
    QPointer<QWidget> m_viewWindow;
};

} // namespace tolvenar::ui
