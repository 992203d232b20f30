// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TracingWindow.h"

#include <QObject>
#include <QPointer>

namespace tolvenar::ui {

// The main window's side of "Mesure sur le tracé": F3 opens the window, Ctrl+O
// opens it with its file dialog, and a file dropped on the main window opens
// in it. The window is made on first use and kept.
class TracingHook : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TracingHook)
public:
    TracingHook(QWidget *window, tracing::TracingHost host, tracing::FileOpener opener);
    ~TracingHook() override;

    // Shows the window (made the first time).
    tracing::TracingWindow *open();
    // Shows the window and its file dialog.
    void openAndChoose();
    // Shows the window with `path` in it, or with the reason it cannot be read.
    bool openFile(const QString &path);
    // Null until first opened.
    tracing::TracingWindow *window() const { return m_view.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    tracing::TracingHost m_host;
    tracing::FileOpener m_opener;
    QPointer<tracing::TracingWindow> m_view;
};

} // namespace tolvenar::ui
