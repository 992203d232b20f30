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
#include <cmath>

namespace tolvenar::ui {

namespace {

// Text stands this far from a cell's sides, as in an item view.
constexpr int kTextMargin = 3;

} // namespace

// Paints a grid of texts whose geometry is derived from the fixed column widths and the height of
// each row. setRowCount makes the rows, and must come before the setters, whose row access throws
// when out of range. Each setter compares, stores, and asks for a repaint of just the area it
// affects; paintEvent then redraws only what meets that area. Keys and clicks both end in
// setCurrentCell, which moves the focus frame and tells a screen reader.
ValueTable::ValueTable(const QStringList &headers, const std::vector<int> &widths, int rowHeight,
                       const QFont &font, const QFont &headerFont, QWidget *parent)
    : QWidget(parent), m_headers(headers), m_widths(widths), m_rowHeight(rowHeight),
      m_headerFont(headerFont), m_layouts(font)
{
    installValueTableAccessibility();
    setFont(font);
    // Qt no longer clears the background with this set, so paintEvent has to fill every pixel it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Separate from m_layouts because a TextLayouts holds one font; the headers are laid out once,
    // here.
    TextLayouts headerLayouts(headerFont);
    for (const QString &h : m_headers)
        m_headerLayouts.push_back(headerLayouts.of(h));
}

// Out-of-range positions are clamped, so callers may pass row -1 or one past the end. An empty
// table settles on row 0.
void ValueTable::setCurrentCell(int row, int column)
{
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    column = std::clamp(column, 0, std::max(0, columnCount() - 1));
    if (row == m_currentRow && column == m_currentColumn)
        return;
    // Both the cell left and the cell entered are repainted, since the frame moves between them.
    // cellRect throws without rows, hence the test.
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
    // Cells are numbered row by row, as the accessible table's child() expects: row 2, column 3 of
    // 5 columns is 13.
    focus.setChild(m_currentRow * columnCount() + m_currentColumn);
    QAccessible::updateAccessibility(&focus);
}

// The target is worked out without bounds checks, as setCurrentCell clamps it: Up on the first row
// stays there. Home and End move within the row, and with Ctrl to the table's first or last cell.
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
        // The base class ignores other keys, which lets them travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    setCurrentCell(row, column);
}

void ValueTable::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press on the header or the frame falls in no cell and leaves the current one as it was.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (cellRect(r, c).contains(at))
                setCurrentCell(r, c);
        }
    }
    QWidget::mousePressEvent(event);
}

// The frame is painted only while the table has the focus, so the current cell is redrawn on
// gaining and on losing it.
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

// Rows that remain keep their contents, and new ones start empty at the minimum height. The widget
// does not resize itself: its owner reads requiredHeight() afterwards.
void ValueTable::setRowCount(int rows)
{
    const int before = rowCount();
    if (rows == before)
        return;
    m_rows.resize(size_t(rows));
    // Keeps the current row inside the table: from row 9, shrinking to 4 rows moves it to row 3.
    m_currentRow = std::min(m_currentRow, std::max(0, rows - 1));
    for (Row &r : m_rows) {
        r.cells.resize(size_t(columnCount()));
        r.height = std::max(r.height, m_rowHeight);
    }
    // Rows before the first one added or removed have not moved. Going from 5 rows to 8 repaints
    // from the top of row 5 down.
    const int top = rowTop(std::min(before, rows));
    update(QRect(0, top, width(), height() - top));
}

// Sums the frame line, the header and the rows above. With 20-pixel rows the header is 24, so row
// 0 starts at 25 and row 2 at 65. Passing rowCount() gives the bottom of the last row.
int ValueTable::rowTop(int row) const
{
    int y = 1 + headerHeight();
    for (int r = 0; r < row && r < rowCount(); ++r)
        y += m_rows[size_t(r)].height;
    return y;
}

QRect ValueTable::rowRect(int row) const
{
    return QRect(0, rowTop(row), width(), m_rows.at(size_t(row)).height);
}

int ValueTable::requiredHeight() const
{
    // The extra pixel is the bottom frame line: three rows of 20 need 25 + 60 + 1 = 86.
    return rowTop(rowCount()) + 1;
}

int ValueTable::textRoom(int column) const
{
    // Takes off the grid line and both margins, so a column of 80 leaves 73. It stays at least 1
    // because TextLayouts::of does not wrap for a width of zero or less.
    return std::max(1, columnWidth(column) - 1 - 2 * kTextMargin);
}

// Measures the whole row again rather than only the changed cell, so a row can shrink back once
// its tallest text is gone. A layout 33.4 high gives 34 + 2 = 36.
bool ValueTable::fitRow(int row)
{
    Row &r = m_rows.at(size_t(row));
    int needed = m_rowHeight;
    for (const Cell &c : r.cells) {
        if (!c.text.isEmpty())
            needed = std::max(needed, int(std::ceil(c.layout.size().height())) + 2);
    }
    if (needed == r.height)
        return false;
    r.height = needed;
    return true;
}

QStringList ValueTable::clippedTexts() const
{
    QStringList clipped;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            const Cell &cell = m_rows[size_t(r)].cells[size_t(c)];
            if (cell.text.isEmpty())
                continue;
            const QRect box = cellRect(r, c);
            const QSizeF size = cell.layout.size();
            // Half a pixel of tolerance absorbs fractional text sizes. The last test catches rows
            // that reach the bottom frame line: at a height of 86, a row may end at pixel 84 but
            // not 85.
            if (size.width() > textRoom(c) + 0.5 || size.height() > box.height() - 1 + 0.5 ||
                box.bottom() >= height() - 1)
                clipped << cell.text;
        }
    }
    return clipped;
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
    // The last column takes what is left inside the frame: with fixed widths 100 and 80 in a
    // 400-pixel table, 400 - 1 - 181 = 218. columnLeft is asked only for the fixed columns here,
    // so the two methods do not call each other endlessly.
    return std::max(0, width() - 1 - columnLeft(int(m_widths.size())));
}

QRect ValueTable::cellRect(int row, int column) const
{
    return QRect(columnLeft(column), rowTop(row), columnWidth(column),
                 m_rows.at(size_t(row)).height);
}

void ValueTable::setCell(int row, int column, const QString &text, Qt::Alignment alignment)
{
    Cell &c = m_rows.at(size_t(row)).cells.at(size_t(column));
    if (c.text == text && c.alignment == alignment)
        return;
    c.text = text;
    c.alignment = alignment;
    c.layout = m_layouts.of(text);
    // Wrapped only when it must be: one-line texts keep their own width,
    // which right alignment needs.
    if (c.layout.size().width() > textRoom(column))
        c.layout = m_layouts.of(text, textRoom(column));
    // A new height shifts every row below, so the repaint runs to the bottom of the table;
    // otherwise one cell is enough.
    if (fitRow(row))
        update(QRect(0, rowTop(row), width(), height() - rowTop(row)));
    else
        update(cellRect(row, column));
    // The cell a screen reader is on says so when an input change rewrites it.
    if (row == m_currentRow && column == m_currentColumn && hasFocus() && QAccessible::isActive()) {
        // The accessible cell gives its text as its name, so a changed text is a changed name.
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
    update(rowRect(row));
}

void ValueTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The few cells that changed, not the box around them.
    const QRegion &region = event->region();
    const QRect dirty = region.boundingRect();
    const QColor base = palette().color(QPalette::Base);
    // Fills the whole region first, including the space below the last row, which no cell covers.
    for (const QRect &r : region)
        painter.fillRect(r, base);
    if (dirty.top() < 1 + headerHeight())
        paintHeader(painter);
    for (int r = 0; r < rowCount(); ++r) {
        const QRect row = rowRect(r);
        // A cheap test against the bounding box skips whole rows; the region test below then
        // leaves out cells that merely lie between changed ones.
        if (row.bottom() < dirty.top() || row.top() > dirty.bottom())
            continue;
        for (int c = 0; c < columnCount(); ++c) {
            if (region.intersects(cellRect(r, c)))
                paintCell(painter, r, c);
        }
    }
    const QColor outline = palette().color(QPalette::Window).darker(140);
    painter.setPen(outline);
    // One pixel smaller each way, as drawRect with a one-pixel pen reaches one pixel beyond the
    // rectangle's size.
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
        // Separators stand between columns only; the frame closes the last one.
        if (c + 1 < columnCount())
            painter.drawLine(box.right(), box.top() + 2, box.right(), box.bottom() - 2);
        const QStaticText &layout = m_headerLayouts[size_t(c)];
        const QSizeF size = layout.size();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                       box.top() + (box.height() - size.height()) / 2),
                               layout);
        // Back to the line colour for the next column's separator.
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
    // The + 1 makes up for QRect::right() being the last pixel inside. For a cell at 1 of width
    // 80, the room is pixels 4 to 76, and a text 30 wide starts at 77 - 30 = 47.
    if (c.alignment & Qt::AlignRight)
        x = room.right() + 1 - size.width();
    else if (c.alignment & Qt::AlignHCenter)
        x = room.left() + (room.width() - size.width()) / 2;
    // Centred vertically whatever the alignment says; only its horizontal flags are looked at.
    const double y = inside.top() + (inside.height() - size.height()) / 2;
    painter.setFont(m_layouts.font());
    painter.setPen(c.foreground);
    painter.drawStaticText(QPointF(x, y), c.layout);
}

} // namespace tolvenar::ui
