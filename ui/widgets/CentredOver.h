// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tolvenar::ui {

// Where a window of outer size `own` goes to be centred over a window whose
// outer rectangle is `main`: main left + (main width - own width) div 2, and
// likewise for the top. The division truncates toward zero, so a window wider
// than the main one overhangs it by the same amount on both sides, give or
// take the odd pixel.
constexpr QPoint centredOver(QRect main, QSize own)
{
    return {main.left() + (main.width() - own.width()) / 2,
            main.top() + (main.height() - own.height()) / 2};
}

// `topLeft` moved as little as needed for a window of outer size `own` to lie
// within `screen`; one larger than the screen keeps its top-left corner (and
// so its title bar) on it.
constexpr QPoint keptOnScreen(QPoint topLeft, QSize own, QRect screen)
{
    const auto within = [](int at, int length, int from, int span) {
        const int last = from + span - length;
        return at > last ? (last > from ? last : from) : (at < from ? from : at);
    };
    return {within(topLeft.x(), own.width(), screen.left(), screen.width()),
            within(topLeft.y(), own.height(), screen.top(), screen.height())};
}

// Where a window of outer size `own` goes beside a window whose outer
// rectangle is `main`, within `screen`: to its right, else to its left, else
// below, else above, top or left edges aligned with it; where none of these
// is free, the place along the screen's edges that covers the least of it.
QPoint besideWindow(QRect main, QSize own, QRect screen);

} // namespace tolvenar::ui
