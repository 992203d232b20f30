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

} // namespace tolvenar::ui
