// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

namespace tolvenar::ui {

// Where a window whose outer rectangle is `frame` goes once its edges are
// snapped: each edge within `effect` pixels of an edge of the screen or of
// the work area (the screen less the task bar) lands on it, the nearest
// edge winning. Returns the new top-left corner; the size never changes.
QPoint magneticSnap(const QRect &frame, const QRect &screen, const QRect &workArea, int effect);

// Moves a window without a title bar: pressing the left button on one of the
// attached surfaces (the window itself, its labels and pictures) and dragging
// makes the window follow the mouse, its edges snapping as above. A press
// that does not move stays a click for the surface; one that moved the
// window does not. Under Wayland, where a window cannot place itself, the
// drag is handed to the compositor instead.
class Magnetic : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Magnetic)
public:
    static constexpr int kDefaultEffect = 10;

    explicit Magnetic(QWidget *window);

    void attach(QWidget *surface);
    void setEffect(int pixels) { m_effect = pixels; }
    int effect() const { return m_effect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    int m_effect = kDefaultEffect;
    bool m_pressed = false;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};

} // namespace tolvenar::ui
