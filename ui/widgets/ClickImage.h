// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/Pictures.h"

#include <QLabel>

namespace tolvenar::ui {

// A picture of the window (icon, banner, decoration), rendered for the
// screen's pixel density. A left press and release on it is a click. To
// assistive technologies an image that runs a command is a button with a
// press action; give it its action as accessible name.
class ClickImage : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(ClickImage)
public:
    explicit ClickImage(resources::Picture picture, QWidget *parent = nullptr);

    resources::Picture picture() const { return m_picture; }
    // Whether a click runs something (a command is connected).
    bool isCommand() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    resources::Picture m_picture;
    bool m_pressed = false;
};

} // namespace tolvenar::ui
