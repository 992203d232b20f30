// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFrame>

namespace tolvenar::ui {

// The colour of column `x` of a symmetric horizontal gradient `width` pixels
// wide: `edge` at the first and last columns, `middle` at the centre, each
// channel interpolated linearly in integer arithmetic (truncated).
QColor gradPanColorAt(int x, int width, QColor edge, QColor middle);

// A horizontal gradient band behind banners and separators. It shows no text;
// children (pictures) are drawn over it. The gradient fills the area inside
// the border; children are positioned in widget coordinates, so a caller that
// places them relative to the inside adds clientOffset().
class GradPan : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(GradPan)
public:
    enum class BorderStyle
    {
        None,   // no border
        Single, // one black line
        Sunken, // the two-pixel three-dimensional client edge
    };

    explicit GradPan(QWidget *parent = nullptr);

    // Colour at the left and right edges.
    void setColorStart(QColor color);
    QColor colorStart() const { return m_colorStart; }
    // Colour in the middle.
    void setColorEnd(QColor color);
    QColor colorEnd() const { return m_colorEnd; }

    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    // Width of the border in pixels (0, 1 or 2).
    int borderWidth() const;
    // Where the inside of the border starts, in widget coordinates.
    QPoint clientOffset() const { return {borderWidth(), borderWidth()}; }
    // The inside of the border as a child of its own, made on first use:
    // what is placed on it, in coordinates from the inside's corner, is cut
    // at the border and never paints over it.
    QWidget *inside();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeInside();

    QColor m_colorStart = Qt::white;
    QColor m_colorEnd = QColor(128, 128, 128);
    BorderStyle m_borderStyle = BorderStyle::None;
    QWidget *m_inside = nullptr;
};

} // namespace tolvenar::ui
