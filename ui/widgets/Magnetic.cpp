// SPDX-License-Identifier: GPL-3.0-or-later
#include "Magnetic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <initializer_list>

namespace tolvenar::ui {

namespace {

// The shift that brings the edge at `a` (or the opposite one at `b`) onto the
// nearest of `targets`, or 0 when none is within reach.
int snapShift(int a, int b, std::initializer_list<int> targets, int effect)
{
    int best = 0;
    int bestDistance = effect + 1;
    for (int t : targets) {
        for (int edge : {a, b}) {
            const int d = std::abs(t - edge);
            if (d <= effect && d < bestDistance) {
                best = t - edge;
                bestDistance = d;
            }
        }
    }
    return best;
}

} // namespace

QPoint magneticSnap(const QRect &frame, const QRect &screen, const QRect &workArea, int effect)
{
    // Edges as coordinates of the lines between pixels: right = x + width.
    const int left = frame.x();
    const int right = frame.x() + frame.width();
    const int top = frame.y();
    const int bottom = frame.y() + frame.height();
    const int dx = snapShift(
        left, right,
        {screen.x(), screen.x() + screen.width(), workArea.x(), workArea.x() + workArea.width()},
        effect);
    const int dy = snapShift(
        top, bottom,
        {screen.y(), screen.y() + screen.height(), workArea.y(), workArea.y() + workArea.height()},
        effect);
    return frame.topLeft() + QPoint(dx, dy);
}

Magnetic::Magnetic(QWidget *window) : QObject(window), m_window(window)
{
    attach(window);
}

void Magnetic::attach(QWidget *surface)
{
    surface->installEventFilter(this);
}

bool Magnetic::eventFilter(QObject *, QEvent *event)
{
    if (m_window.isNull())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressed = true;
            m_moving = false;
            m_pressGlobal = me->globalPosition().toPoint();
            m_windowStart = m_window->frameGeometry().topLeft();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint delta = me->globalPosition().toPoint() - m_pressGlobal;
        if (!m_moving && delta.manhattanLength() < QApplication::startDragDistance())
            return false;
        if (!m_moving && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            // A Wayland client cannot move itself: the compositor takes the
            // drag over (and snaps as it sees fit). The release still ends a
            // drag, not a click.
            m_moving = true;
            if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemMove()) {
                m_pressed = false;
                return true;
            }
        }
        m_moving = true;
        QRect frame = m_window->frameGeometry();
        frame.moveTopLeft(m_windowStart + delta);
        QPoint target = frame.topLeft();
        if (const QScreen *screen = m_window->screen())
            target = magneticSnap(frame, screen->geometry(), screen->availableGeometry(), m_effect);
        m_window->move(target);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        const bool moved = m_moving;
        m_pressed = false;
        m_moving = false;
        return moved; // a drag is not a click
    }
    default:
        return false;
    }
}

} // namespace tolvenar::ui
