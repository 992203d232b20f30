// SPDX-License-Identifier: GPL-3.0-or-later
#include "GradPan.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace tolvenar::ui {

// Paints a horizontal two-colour band with an optional border and keeps one child widget fitted
// inside that border. The setters store a value and schedule a repaint; paintEvent then reads the
// stored colours and style and asks gradPanColorAt for the colour of each column. Painting and
// placeInside take the same inset from borderWidth, so the gradient and the child cover the same
// rectangle. A resize or a change of style has to reach placeInside, or the child would keep its
// old geometry.
QColor gradPanColorAt(int x, int width, QColor edge, QColor middle)
{
    // A width of 1 would make span 0 and the mix below would divide by it.
    if (width <= 1)
        return middle;
    // Distance from the centre, in half-pixels so both even and odd widths
    // are exactly symmetric: 0 at the centre, span at either edge.
    const int span = width - 1;
    const int fromCentre = std::abs(2 * x - span);
    // With width 5, span is 4 and columns 0 to 4 get weights 0, 2, 4, 2, 0. The min keeps the
    // weight from going negative for an x outside the row.
    const int weight = span - std::min(fromCentre, span); // 0 at the edges, span in the middle
    auto mix = [&](int a, int b) { return a + (b - a) * weight / span; };
    return QColor(mix(edge.red(), middle.red()), mix(edge.green(), middle.green()),
                  mix(edge.blue(), middle.blue()));
}

GradPan::GradPan(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
}

void GradPan::setColorStart(QColor color)
{
    m_colorStart = color;
    update();
}

void GradPan::setColorEnd(QColor color)
{
    m_colorEnd = color;
    update();
}

void GradPan::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    placeInside();
    update();
}

QWidget *GradPan::inside()
{
    if (m_inside == nullptr) {
        m_inside = new QWidget(this);
        m_inside->setObjectName(objectName() + QStringLiteral("Inside"));
        placeInside();
        // A child made after its parent is already on screen stays hidden until it is shown
        // explicitly.
        m_inside->show();
    }
    return m_inside;
}

void GradPan::placeInside()
{
    if (m_inside != nullptr)
        m_inside->setGeometry(
            rect().adjusted(borderWidth(), borderWidth(), -borderWidth(), -borderWidth()));
}

void GradPan::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeInside();
}

int GradPan::borderWidth() const
{
    switch (m_borderStyle) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Single:
        return 1;
    case BorderStyle::Sunken:
        return 2;
    }
    return 0;
}

void GradPan::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int bw = borderWidth();
    const QRect inside = rect().adjusted(bw, bw, -bw, -bw);
    // A widget no larger than its borders leaves no area here, and an image of that size would be
    // null.
    if (inside.width() > 0 && inside.height() > 0) {
        // One row of the gradient, stretched down: the colour only depends on x.
        QImage row(inside.width(), 1, QImage::Format_RGB32);
        for (int x = 0; x < inside.width(); ++x)
            row.setPixel(x, 0, gradPanColorAt(x, inside.width(), m_colorStart, m_colorEnd).rgb());
        p.drawImage(inside, row);
    }

    const QRect r = rect();
    if (m_borderStyle == BorderStyle::Single) {
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
        // hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (m_borderStyle == BorderStyle::Sunken) {
        // Outer pair: shadow above/left, highlight below/right; inner pair darker.
        const QPalette &pal = palette();
        auto edge = [&p](QRect box, QColor topLeft, QColor bottomRight) {
            p.setPen(topLeft);
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topLeft(), box.bottomLeft());
            p.setPen(bottomRight);
            // Drawn second, so the bottom-left and top-right corner pixels take this colour.
            p.drawLine(box.bottomLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomRight());
        };
        edge(r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        edge(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    }
}

} // namespace tolvenar::ui
