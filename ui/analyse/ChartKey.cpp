// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartKey.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tolvenar::ui {

// Draws a chart's key as marks followed by names, flowing left to right and wrapping between
// entries. New entries and every resize go through layOut, which fills m_placed with one position
// per entry and works out the height needed. paintEvent then draws from those positions and takes
// each mark's shape and colour from m_entries at the same index, so the two lists must stay the
// same length and order.
ChartKey::ChartKey(const QFont &font, QWidget *parent) : QWidget(parent), m_layouts(font)
{
    setFont(font);
}

void ChartKey::setEntries(const std::vector<KeyEntry> &entries)
{
    // Equal entries keep their layout, so calling this at each refresh costs only a comparison.
    if (entries == m_entries)
        return;
    m_entries = entries;
    // Must follow the assignment at once: painting indexes m_entries by position in m_placed.
    layOut();
    update();
    setAccessibleName(text()); // what a screen reader reads of the key
}

namespace {

QString lineWords(Qt::PenStyle style)
{
    switch (style) {
    case Qt::SolidLine:
        return QStringLiteral("trait");
    case Qt::DotLine:
        return QStringLiteral("pointillés");
    case Qt::DashDotLine:
        return QStringLiteral("tirets et points");
    case Qt::DashDotDotLine:
        return QStringLiteral("tirets et points doubles");
    // Covers Qt::DashLine as well as the styles not listed.
    default:
        return QStringLiteral("tirets");
    }
}

QString markWords(const KeyEntry &e)
{
    switch (e.mark) {
    case KeyMark::Disc:
        return QStringLiteral("disque");
    case KeyMark::Square:
        return QStringLiteral("carré");
    case KeyMark::Ring:
        return QStringLiteral("cercle");
    case KeyMark::Line:
        return lineWords(e.lineStyle);
    }
    return {};
}

} // namespace

QString ChartKey::text() const
{
    QStringList parts;
    for (const KeyEntry &e : m_entries)
        parts << e.name + QStringLiteral(" (") + markWords(e) + QLatin1Char(')');
    return parts.join(QStringLiteral("   "));
}

double ChartKey::markWidth(KeyMark mark, double lineHeight)
{
    return mark == KeyMark::Line ? 2.2 * lineHeight : 0.7 * lineHeight;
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
        Placed p{m_layouts.of(e.name), {}, 0};
        p.nameOffset = markWidth(e.mark, lineHeight) + blank;
        const double w = p.nameOffset + p.name.size().width();
        // The x > 0 test keeps an entry wider than the key on the line it starts, instead of
        // leaving a blank line above it.
        if (x > 0 && x + w > width()) {
            x = 0;
            y += lineHeight;
        }
        p.at = QPointF(x, y);
        x += w + gap;
        m_placed.push_back(std::move(p));
    }
    // Rounded up so a fractional line is not cut: one line of 17.5 pixels needs 18.
    m_neededHeight = m_placed.empty() ? 0 : int(std::ceil(y + lineHeight));
}

void ChartKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const Placed &p = m_placed[i];
        const KeyEntry &e = m_entries[i];
        // At a line height of 20 the box is 12 wide in a slot of 14, so one pixel is left on each
        // side.
        const double side = 0.6 * lineHeight;
        const QRectF box(p.at.x() + (markWidth(e.mark, lineHeight) - side) / 2,
                         p.at.y() + (lineHeight - side) / 2, side, side);
        const double middle = p.at.y() + lineHeight / 2;
        // Disc and Square leave a coloured brush behind, which would fill a Ring that follows.
        painter.setBrush(Qt::NoBrush);
        switch (e.mark) {
        case KeyMark::Disc:
            painter.setPen(Qt::NoPen);
            painter.setBrush(e.colour);
            painter.drawEllipse(box);
            break;
        case KeyMark::Square:
            painter.setPen(Qt::NoPen);
            painter.setBrush(e.colour);
            painter.drawRect(box);
            break;
        case KeyMark::Ring:
            painter.setPen(QPen(e.colour, 1.5));
            // Inset by half the 1.5 pen, so the ring's outer edge matches a disc's.
            painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
            break;
        case KeyMark::Line:
            // Flat caps end the line exactly at the mark's width, clear of the name.
            painter.setPen(QPen(e.colour, 2.5, e.lineStyle, Qt::FlatCap));
            painter.drawLine(QPointF(p.at.x(), middle),
                             QPointF(p.at.x() + markWidth(e.mark, lineHeight), middle));
            break;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(p.at + QPointF(p.nameOffset, 0), p.name);
    }
}

} // namespace tolvenar::ui
