// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartKey.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tolvenar::ui {

ChartKey::ChartKey(const QFont &font, QWidget *parent) : QWidget(parent), m_layouts(font)
{
    setFont(font);
}

void ChartKey::setEntries(const std::vector<KeyEntry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    layOut();
    update();
    setAccessibleName(text()); // what a screen reader reads of the key
}

QString ChartKey::text() const
{
    QStringList parts;
    for (const KeyEntry &e : m_entries)
        parts << e.mark + QLatin1Char(' ') + e.name;
    return parts.join(QStringLiteral("   "));
}

void ChartKey::resizeEvent(QResizeEvent *)
{
    layOut();
}

void ChartKey::layOut()
{
    const QFontMetricsF metrics(font());
    const double blank = metrics.horizontalAdvance(QLatin1Char(' '));
    const double gap = 3 * blank;
    const double lineHeight = metrics.lineSpacing();
    m_placed.clear();
    double x = 0;
    double y = 0;
    for (const KeyEntry &e : m_entries) {
        Placed p{m_layouts.of(e.mark), m_layouts.of(e.name), {}, 0};
        p.nameOffset = p.mark.size().width() + blank;
        const double w = p.nameOffset + p.name.size().width();
        if (x > 0 && x + w > width()) {
            x = 0;
            y += lineHeight;
        }
        p.at = QPointF(x, y);
        x += w + gap;
        m_placed.push_back(std::move(p));
    }
    m_neededHeight = m_placed.empty() ? 0 : int(std::ceil(y + lineHeight));
}

void ChartKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const Placed &p = m_placed[i];
        painter.setPen(m_entries[i].colour);
        painter.drawStaticText(p.at, p.mark);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(p.at + QPointF(p.nameOffset, 0), p.name);
    }
}

} // namespace tolvenar::ui
