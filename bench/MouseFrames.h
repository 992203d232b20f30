// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the drag benchmarks share: mouse events delivered as the window
// system would, and a count of the paints they set off, so that a benchmark
// can fail when a move was not painted.

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace tolvenar::bench {

class PaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

inline void sendMouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace tolvenar::bench
