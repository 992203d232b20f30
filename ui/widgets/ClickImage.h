// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/Pictures.h"

#include <QKeySequence>
#include <QLabel>

namespace tolvenar::ui {

// A picture of the window (icon, banner, decoration), rendered for the
// screen's pixel density. A left press and release on it is a click; with the
// keyboard focus, Enter and Space are too, and a dotted frame shows the
// focus. To assistive technologies an image that runs a command is a button
// with a press action; give it its action as accessible name. A press from
// an assistive technology returns at once: the command runs from the event
// loop afterwards, unless a modal window keeps this one from input then, as
// it would keep a click.
class ClickImage : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(ClickImage)
public:
    explicit ClickImage(resources::Picture picture, QWidget *parent = nullptr);

    resources::Picture picture() const { return m_picture; }
    // Whether a click runs something (a command is connected).
    bool isCommand() const;
    // The key that runs the same command, for assistive technologies.
    void setShortcut(const QKeySequence &keys) { m_shortcut = keys; }
    QKeySequence shortcut() const { return m_shortcut; }
    // Whether a modal window keeps this picture's window from input.
    bool isBlockedByModal() const;
    // The press of an assistive technology: queued, as described above.
    void pressLater();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    resources::Picture m_picture;
    QKeySequence m_shortcut;
    bool m_pressed = false;
};

} // namespace tolvenar::ui
