// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>

namespace tolvenar::ui {

namespace {

// Text stands this far from a cell's sides, as in an item view.
constexpr int kTextMargin = 3;

class ValueTableAccessible;

// One cell for a screen reader: its text, its column's name, its place.
class ValueCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    ValueCellAccessible(ValueTable *table, int row, int column)
        : m_table(table), m_row(row), m_column(column)
    {
    }

    bool isValid() const override
    {
        return m_table && m_row < m_table->rowCount() && m_column < m_table->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_table ? m_table->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_table.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name || t == QAccessible::Value)
            return m_table->text(m_row, m_column);
        if (t == QAccessible::Description)
            return m_table->headerText(m_column);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = m_table->accessibleCellRect(m_row, m_column);
        return QRect(m_table->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = true;
        s.selectable = true;
        if (isValid() && m_table->currentRow() == m_row && m_table->currentColumn() == m_column) {
            s.focused = m_table->hasFocus();
            s.active = true;
        }
        if (!isValid() || !m_table->isVisible())
            s.invisible = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<ValueTable> m_table;
    int m_row;
    int m_column;
};

// What a screen reader is told of a table: its columns, then a line a row,
// each value after its column's name; and each cell on its own, through the
// table interface, as the current cell moves.
class ValueTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ValueTableAccessible(ValueTable *table) : QAccessibleWidget(table, QAccessible::Table)
    {
    }
    ~ValueTableAccessible() override
    {
        for (const auto &[index, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && table()->accessibleName().isEmpty()) {
            QStringList headers;
            for (int c = 0; c < table()->columnCount(); ++c)
                headers << table()->headerText(c);
            return headers.join(QStringLiteral(", "));
        }
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        QStringList rows;
        for (int r = 0; r < table()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table()->columnCount(); ++c) {
                if (!table()->text(r, c).isEmpty())
                    cells << table()->headerText(c) + QStringLiteral(" : ") + table()->text(r, c);
            }
            rows << cells.join(QStringLiteral(", "));
        }
        return rows.join(QLatin1Char('\n'));
    }

    int childCount() const override { return table()->rowCount() * table()->columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = table()->columnCount();
        if (index < 0 || index >= childCount() || columns == 0)
            return nullptr;
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (cell == nullptr)
            return -1;
        return cell->rowIndex() * table()->columnCount() + cell->columnIndex();
    }
    QAccessibleInterface *focusChild() const override
    {
        return table()->hasFocus() ? cellAt(table()->currentRow(), table()->currentColumn())
                                   : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= table()->rowCount() || column >= table()->columnCount())
            return nullptr;
        const int index = row * table()->columnCount() + column;
        const auto it = m_cells.find(index);
        if (it != m_cells.end())
            return QAccessible::accessibleInterface(it->second);
        auto *cell = new ValueCellAccessible(table(), row, column);
        m_cells[index] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return table()->headerText(column); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return table()->columnCount(); }
    int rowCount() const override { return table()->rowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    ValueTable *table() const { return static_cast<ValueTable *>(widget()); }
    // Made when first asked for, kept by id for the table's life.
    mutable std::map<int, QAccessible::Id> m_cells;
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
