// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavePanel.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace tolvenar::ui {

// Animates a colour band that travels around the panel as if its left and right edges were joined.
// Each timer tick moves the stored centre and requests a repaint, which colours every stripe by
// its shortest distance to that centre.
int wavePanelAdvance(int position, int step, int width)
{
    if (width <= 0)
        return 0;
    const int next = position + step;
    // At width 100, position 95 plus step 15 gives 110 and wraps to 10.
    return next >= width ? next % width : next;
}

QColor wavePanelColorAt(int distance, int step, int stepColor, QColor from, QColor to)
{
    const int stripe = std::abs(distance) / std::max(step, 1);
    // Distance 45 with step 15 is stripe 3; at 5 percent per stripe the weight is 85, so a channel
    // going from 128 to 255 becomes 235.
    const int weight = std::clamp(100 - stripe * stepColor, 0, 100); // percent of `to`
    auto mix = [weight](int a, int b) { return a + (b - a) * weight / 100; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

WavePanel::WavePanel(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &WavePanel::advance);
}

void WavePanel::setActive(bool active)
{
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

void WavePanel::setFromColor(QColor color)
{
    m_from = color;
    update();
}

void WavePanel::setToColor(QColor color)
{
    m_to = color;
    update();
}

void WavePanel::advance()
{
    m_position = wavePanelAdvance(m_position, m_stepSize, width());
    update();
}

void WavePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Drawn in stripes a step wide; the band is drawn twice, shifted by the
    // width, so it enters on the left while leaving on the right.
    const int step = std::max(m_stepSize, 1);
    for (int x = 0; x < width(); x += step) {
        const int centre = x + step / 2;
        int distance = std::abs(centre - m_position);
        // Takes the shorter way round: at width 300 and position 290, the stripe centred at 7 is
        // 17 pixels away, not 283.
        distance = std::min(distance, width() - distance);
        p.fillRect(x, 0, step, height(),
                   wavePanelColorAt(distance, step, m_stepColor, m_from, m_to));
    }
}

} // namespace tolvenar::ui
