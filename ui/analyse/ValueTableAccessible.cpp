// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueTableAccessible.h"

#include "ValueTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>

namespace tolvenar::ui {

namespace {

// Presents a ValueTable to assistive technologies through Qt's accessibility interfaces. Qt calls
// the factory at the end, which wraps the widget in a table interface; that one creates a cell
// interface when a cell is first asked for and finds it again by its registered id. A cell stores
// only its row and column and reads everything else from the widget when queried, so it needs no
// update when a value changes. Cells are numbered row by row, the same numbering ValueTable uses
// in its events.
class ValueTableAccessible;

// One cell for a screen reader: its text, its column's name, its place.
class ValueCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    ValueCellAccessible(ValueTable *table, int row, int column)
        : m_table(table), m_row(row), m_column(column)
    {
    }

    // A cell can outlast its row, or the widget itself. It then turns invalid and gives an empty
    // text and rectangle, and it is valid again if the row comes back.
    bool isValid() const override
    {
        return m_table && m_row < m_table->rowCount() && m_column < m_table->columnCount();
    }
    // A cell has no QObject behind it, which is why it is registered and found by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // The native window belongs to the top-level widget, and is null until that has been
        // created.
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
        // The column's name goes out as the description, since columnHeaderCells() returns
        // nothing.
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
        // Assistive technologies work in screen coordinates, while the table's boxes are relative
        // to the widget.
        return QRect(m_table->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = true;
        s.selectable = true;
        // The current cell stays active when the table loses the keyboard, but is focused only
        // while the table has it.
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
        // The cast matters: the result is a void pointer, and the two base classes sit at
        // different addresses within the object.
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
    // Becomes null when the widget is destroyed, which isValid() relies on.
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
    // Registered cells belong to Qt's accessibility cache, not to this object, so they are
    // released here by id.
    ~ValueTableAccessible() override
    {
        for (const auto &[index, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // The base class still answers for the other interfaces a widget offers.
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget takes precedence; without one, the column headers joined by
        // commas serve as the name.
        if (t == QAccessible::Name && table()->accessibleName().isEmpty()) {
            QStringList headers;
            for (int c = 0; c < table()->columnCount(); ++c)
                headers << table()->headerText(c);
            return headers.join(QStringLiteral(", "));
        }
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        // Builds one line per row, such as "A : 412, B : 380" for headers A and B. Empty cells are
        // left out, so a row without any text gives a blank line.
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
        // Reverses the row by row numbering: with 5 columns, index 13 is row 2, column 3.
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        // tableCellInterface() is not a const method, hence the cast; the cell is only read. An
        // interface that is not a table cell gives -1.
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (cell == nullptr)
            return -1;
        return cell->rowIndex() * table()->columnCount() + cell->columnIndex();
    }
    QAccessibleInterface *focusChild() const override
    {
        // On an empty table with the focus, cellAt still returns null, because row 0 is out of
        // range.
        return table()->hasFocus() ? cellAt(table()->currentRow(), table()->currentColumn())
                                   : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= table()->rowCount() || column >= table()->columnCount())
            return nullptr;
        // The flat index is a lasting key because the headers, and so the column count, are set
        // only in the table's constructor. Adding or removing rows leaves the other cells' indexes
        // as they are.
        const int index = row * table()->columnCount() + column;
        const auto it = m_cells.find(index);
        if (it != m_cells.end())
            return QAccessible::accessibleInterface(it->second);
        auto *cell = new ValueCellAccessible(table(), row, column);
        // Registering hands the cell to Qt's cache and yields the id by which later calls, and the
        // destructor, reach it.
        m_cells[index] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    // The table has a current cell but no selection, so the selection queries answer empty and the
    // requests to select are refused.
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
    // Nothing to refresh: row counts and texts are read from the widget at each query.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // The cast holds because the constructor accepts only a ValueTable.
    ValueTable *table() const { return static_cast<ValueTable *>(widget()); }
    // Made when first asked for, kept by id for the table's life.
    mutable std::map<int, QAccessible::Id> m_cells;
};

// Compares with the class name from the meta-object, which includes the namespaces. Returning null
// for other classes leaves them to Qt's other factories.
QAccessibleInterface *valueTableInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ValueTable::staticMetaObject.className()))
        return new ValueTableAccessible(static_cast<ValueTable *>(object));
    return nullptr;
}

} // namespace

void installValueTableAccessibility()
{
    // A static local is initialised once, so the factory is installed a single time however many
    // tables are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(valueTableInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tolvenar::ui
