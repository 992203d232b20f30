// SPDX-License-Identifier: GPL-3.0-or-later
#include "CentredOver.h"

#include <array>
#include <limits>

namespace tolvenar::ui {

namespace {

long long overlap(QRect a, QRect b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : (long long)both.width() * both.height();
}

} // namespace

QPoint besideWindow(QRect main, QSize own, QRect screen)
{
    // The four sides first, each kept on the screen along the side it
    // touches; the first that covers nothing of the main window wins.
    const std::array<QPoint, 4> sides = {
        QPoint(main.right() + 1, main.top()),
        QPoint(main.left() - own.width(), main.top()),
        QPoint(main.left(), main.bottom() + 1),
        QPoint(main.left(), main.top() - own.height()),
    };
    QPoint best = keptOnScreen(sides[0], own, screen);
    long long least = std::numeric_limits<long long>::max();
    for (const QPoint &side : sides) {
        const QPoint at = keptOnScreen(side, own, screen);
        const long long covered = overlap(QRect(at, own), main);
        if (covered < least) {
            least = covered;
            best = at;
        }
        if (covered == 0)
            return at;
    }
    // No free side: the screen's corners may still cover less.
    for (const QPoint &corner :
         {screen.topLeft(), QPoint(screen.right() + 1 - own.width(), screen.top()),
          QPoint(screen.left(), screen.bottom() + 1 - own.height()),
          QPoint(screen.right() + 1 - own.width(), screen.bottom() + 1 - own.height())}) {
        const QPoint at = keptOnScreen(corner, own, screen);
        const long long covered = overlap(QRect(at, own), main);
        if (covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

} // namespace tolvenar::ui
