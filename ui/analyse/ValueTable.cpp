// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tolvenar::ui {

namespace {

// Text stands this far from a cell's sides, as in an item view.
constexpr int kTextMargin = 3;

// What a screen reader is told of a table: its columns, then a line a row,
// each value after its column's name.
class ValueTableAccessible : public QAccessibleWidget
{
public:
    explicit ValueTableAccessible(ValueTable *table) : QAccessibleWidget(table, QAccessible::Table)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *table = static_cast<const ValueTable *>(widget());
        if (t == QAccessible::Name && table->accessibleName().isEmpty()) {
            QStringList headers;
            for (int c = 0; c < table->columnCount(); ++c)
                headers << table->headerText(c);
            return headers.join(QStringLiteral(", "));
        }
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c) {
                if (!table->text(r, c).isEmpty())
                    cells << table->headerText(c) + QStringLiteral(" : ") + table->text(r, c);
            }
            rows << cells.join(QStringLiteral(", "));
        }
        return rows.join(QLatin1Char('\n'));
    }
};

QAccessibleInterface *valueTableInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ValueTable::staticMetaObject.className()))
        return new ValueTableAccessible(static_cast<ValueTable *>(object));
    return nullptr;
}

} // namespace

ValueTable::ValueTable(const QStringList &headers, const std::vector<int> &widths, int rowHeight,
                       const QFont &font, const QFont &headerFont, QWidget *parent)
    : QWidget(parent), m_headers(headers), m_widths(widths), m_rowHeight(rowHeight),
      m_headerFont(headerFont), m_layouts(font)
{
    static const bool accessible = [] {
        QAccessible::installFactory(valueTableInterface);
        return true;
    }();
    Q_UNUSED(accessible);
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    TextLayouts headerLayouts(headerFont);
    for (const QString &h : m_headers)
        m_headerLayouts.push_back(headerLayouts.of(h));
}

void ValueTable::setRowCount(int rows)
{
    const int before = rowCount();
    if (rows == before)
        return;
    m_rows.resize(size_t(rows));
    for (Row &r : m_rows) {
        r.cells.resize(size_t(columnCount()));
        r.height = std::max(r.height, m_rowHeight);
    }
    const int top = rowTop(std::min(before, rows));
    update(QRect(0, top, width(), height() - top));
}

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
    return rowTop(rowCount()) + 1;
}

int ValueTable::textRoom(int column) const
{
    return std::max(1, columnWidth(column) - 1 - 2 * kTextMargin);
}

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
    if (fitRow(row))
        update(QRect(0, rowTop(row), width(), height() - rowTop(row)));
    else
        update(cellRect(row, column));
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
    for (const QRect &r : region)
        painter.fillRect(r, base);
    if (dirty.top() < 1 + headerHeight())
        paintHeader(painter);
    for (int r = 0; r < rowCount(); ++r) {
        const QRect row = rowRect(r);
        if (row.bottom() < dirty.top() || row.top() > dirty.bottom())
            continue;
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
    painter.setFont(m_layouts.font());
    painter.setPen(c.foreground);
    painter.drawStaticText(QPointF(x, y), c.layout);
}

} // namespace tolvenar::ui
