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

#include <benchmark/benchmark.h>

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

// Times one frame of a drag per iteration: pressed at `from`, the pointer
// swings `swing` pixels right and back, every move delivered and painted.
inline void timeDragFrames(benchmark::State &state, QWidget *paper, QPointF from, double swing)
{
    sendMouse(paper, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    PaintCounter counter;
    paper->installEventFilter(&counter);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        sendMouse(paper, QEvent::MouseMove, from + QPointF(out ? swing : 0, 0), Qt::NoButton,
                  Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    sendMouse(paper, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    paper->removeEventFilter(&counter);
    if (counter.paints < state.iterations())
        state.SkipWithError("a move was not painted");
}

} // namespace tolvenar::bench
