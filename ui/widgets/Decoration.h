// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

namespace tolvenar::ui {

// The decoration (title bar, borders) the window manager will put around the
// top-level `window`, asked of it before the window shows, so that the
// window can be placed by its outer frame from its very first frame. Creates
// the native window if need be: call it once the window's flags are final.
// No decoration without a window manager; nothing when it cannot be known in
// advance (a platform other than X11, a manager that does not tell, or does
// not answer in time): the caller then learns it once the window is framed.
std::optional<QMargins> expectedDecoration(QWidget *window);

// The outer frame of the shown top-level `window` on the screen: its
// rectangle grown by the decoration the window manager says it put around
// it. Qt's own frame geometry can be learnt while the manager is still
// building the frame (a 1 x 1 window at first) and then kept; the manager's
// word is read afresh.
QRect outerFrame(const QWidget *window);

} // namespace tolvenar::ui
