// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueTable.h"

#include "ValueTableAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tolvenar::ui {

namespace {

// Text stands this far from a cell's sides, as in an item view.
constexpr int kTextMargin = 3;

} // namespace

ValueTable::ValueTable(const QStringList &headers, const std::vector<int> &widths, int rowHeight,
                       const QFont &font, const QFont &headerFont, QWidget *parent)
    : QWidget(parent), m_headers(headers), m_widths(widths), m_rowHeight(rowHeight),
      m_headerFont(headerFont), m_layouts(font)
{
    installValueTableAccessibility();
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    TextLayouts headerLayouts(headerFont);
    for (const QString &h : m_headers)
        m_headerLayouts.push_back(headerLayouts.of(h));
}

void ValueTable::setCurrentCell(int row, int column)
{
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    column = std::clamp(column, 0, std::max(0, columnCount() - 1));
    if (row == m_currentRow && column == m_currentColumn)
        return;
    if (rowCount() > 0)
        update(cellRect(m_currentRow, m_currentColumn));
    m_currentRow = row;
    m_currentColumn = column;
    if (rowCount() > 0)
        update(cellRect(m_currentRow, m_currentColumn));
    announceCurrentCell();
}

void ValueTable::announceCurrentCell()
{
    if (!hasFocus() || rowCount() == 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_currentRow * columnCount() + m_currentColumn);
    QAccessible::updateAccessibility(&focus);
}

void ValueTable::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    int row = m_currentRow;
    int column = m_currentColumn;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Home:
        column = 0;
        if (control)
            row = 0;
        break;
    case Qt::Key_End:
        column = columnCount() - 1;
        if (control)
            row = rowCount() - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    setCurrentCell(row, column);
}

void ValueTable::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (cellRect(r, c).contains(at))
                setCurrentCell(r, c);
        }
    }
    QWidget::mousePressEvent(event);
}

void ValueTable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (rowCount() > 0)
        update(cellRect(m_currentRow, m_currentColumn));
    announceCurrentCell();
}

void ValueTable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (rowCount() > 0)
        update(cellRect(m_currentRow, m_currentColumn));
}

void ValueTable::setRowCount(int rows)
{
    const int before = rowCount();
    if (rows == before)
        return;
    m_rows.resize(size_t(rows));
    m_currentRow = std::min(m_currentRow, std::max(0, rows - 1));
    for (Row &r : m_rows)
        r.cells.resize(size_t(columnCount()));
    const int top = cellRect(std::min(before, rows), 0).top();
    update(QRect(0, top, width(), height() - top));
}

int ValueTable::columnLeft(int column) const
{
    int x = 1; // inside the frame
    for (int c = 0; c < column; ++c)
        x += columnWidth(c);
    return x;
}

int ValueTable::columnWidth(int column) const
{
    if (column < int(m_widths.size()))
        return m_widths[size_t(column)];
    return std::max(0, width() - 1 - columnLeft(int(m_widths.size())));
}

QRect ValueTable::cellRect(int row, int column) const
{
    return QRect(columnLeft(column), 1 + headerHeight() + row * m_rowHeight, columnWidth(column),
                 m_rowHeight);
}

void ValueTable::setCell(int row, int column, const QString &text, Qt::Alignment alignment)
{
    Cell &c = m_rows.at(size_t(row)).cells.at(size_t(column));
    if (c.text == text && c.alignment == alignment)
        return;
    c.text = text;
    c.alignment = alignment;
    c.layout = m_layouts.of(text);
    update(cellRect(row, column));
    // The cell a screen reader is on says so when an input change rewrites it.
    if (row == m_currentRow && column == m_currentColumn && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        changed.setChild(row * columnCount() + column);
        QAccessible::updateAccessibility(&changed);
    }
}

void ValueTable::setForeground(int row, int column, const QColor &colour)
{
    Cell &c = m_rows.at(size_t(row)).cells.at(size_t(column));
    if (c.foreground == colour)
        return;
    c.foreground = colour;
    update(cellRect(row, column));
}

void ValueTable::setRowBackground(int row, const QColor &colour)
{
    Row &r = m_rows.at(size_t(row));
    if (r.background == colour)
        return;
    r.background = colour;
    update(QRect(0, cellRect(row, 0).top(), width(), m_rowHeight));
}

void ValueTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The few cells that changed, not the box around them.
    const QRegion &region = event->region();
    const QRect dirty = region.boundingRect();
    const QColor base = palette().color(QPalette::Base);
    for (const QRect &r : region)
        painter.fillRect(r, base);
    if (dirty.top() < 1 + headerHeight())
        paintHeader(painter);
    const int firstRow = std::max(0, (dirty.top() - 1 - headerHeight()) / m_rowHeight);
    const int lastRow =
        std::min(rowCount() - 1, (dirty.bottom() - 1 - headerHeight()) / m_rowHeight);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (region.intersects(cellRect(r, c)))
                paintCell(painter, r, c);
        }
    }
    const QColor outline = palette().color(QPalette::Window).darker(140);
    painter.setPen(outline);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ValueTable::paintHeader(QPainter &painter)
{
    const QColor outline = palette().color(QPalette::Window).darker(140);
    const QRect band(1, 1, width() - 2, headerHeight());
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(252, 252, 252));
    shade.setColorAt(1, QColor(232, 232, 232));
    painter.fillRect(band, shade);
    painter.setPen(outline);
    painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    painter.setFont(m_headerFont);
    for (int c = 0; c < columnCount(); ++c) {
        const QRect box(columnLeft(c), band.top(), columnWidth(c), band.height() - 1);
        if (c + 1 < columnCount())
            painter.drawLine(box.right(), box.top() + 2, box.right(), box.bottom() - 2);
        const QStaticText &layout = m_headerLayouts[size_t(c)];
        const QSizeF size = layout.size();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                       box.top() + (box.height() - size.height()) / 2),
                               layout);
        painter.setPen(outline);
    }
}

void ValueTable::paintCell(QPainter &painter, int row, int column)
{
    const Row &r = m_rows[size_t(row)];
    const Cell &c = r.cells[size_t(column)];
    const QRect box = cellRect(row, column);
    // The grid line is the cell's last column and row of pixels.
    const QRect inside = box.adjusted(0, 0, -1, -1);
    painter.fillRect(inside, r.background);
    const QColor grid = palette().color(QPalette::Window).darker(120);
    painter.setPen(grid);
    painter.drawLine(box.right(), box.top(), box.right(), box.bottom());
    painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    if (hasFocus() && row == m_currentRow && column == m_currentColumn) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(inside.adjusted(1, 1, -1, -1));
    }
    if (c.text.isEmpty())
        return;
    const QSizeF size = c.layout.size();
    const QRect room = inside.adjusted(kTextMargin, 0, -kTextMargin, 0);
    double x = room.left();
    if (c.alignment & Qt::AlignRight)
        x = room.right() + 1 - size.width();
    else if (c.alignment & Qt::AlignHCenter)
        x = room.left() + (room.width() - size.width()) / 2;
    const double y = inside.top() + (inside.height() - size.height()) / 2;
    const bool overflows = size.width() > room.width();
    if (overflows) {
        painter.save();
        painter.setClipRect(inside);
    }
    painter.setFont(m_layouts.font());
    painter.setPen(c.foreground);
    painter.drawStaticText(QPointF(x, y), c.layout);
    if (overflows)
        painter.restore();
}

} // namespace tolvenar::ui
