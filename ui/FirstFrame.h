// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace tolvenar::ui {

// Runs `work` once, from the event loop, after `window` has painted and shown
// its first frame: what that frame does not need waits until it is seen.
void afterFirstFrame(QWidget *window, std::function<void()> work);

} // namespace tolvenar::ui
