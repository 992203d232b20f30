// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace tolvenar::ui {

// Width in pixels of the dialog-like border drawn around a window whose
// system title bar has been removed.
inline constexpr int kDialogBorder = 3;

// Removes the system title bar of `window` (frameless top level), draws a thin
// raised dialog border around it and returns the client widget: a child of
// exactly `clientSize`, placed inside the border, onto which every component
// of the window goes in client coordinates. The window gets a fixed size of
// clientSize plus the border, so it cannot be resized.
QWidget *installDialogFrame(QWidget *window, QSize clientSize);

// The client widget installDialogFrame made for `window`, or nullptr.
QWidget *dialogClient(const QWidget *window);

} // namespace tolvenar::ui
