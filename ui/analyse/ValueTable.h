// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextLayouts.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace tolvenar::ui {

// A read-only grid of cells under a header row, every row in view. A text
// wider than its column wraps, and its row grows to hold it: nothing is cut.
// It takes the keyboard focus (Tab or a click): the arrows, Home and End move
// a current cell, framed, which a screen reader reads with its column's name.
// The analysis tables change a few cells at each input change: a cell is
// laid out again and repainted only when its text or colours change, which
// an item view (a style pass and a text layout per cell per paint) could not
// keep within an update's budget.
class ValueTable : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ValueTable)
public:
    // `widths` for every column but the last, which takes the rest.
    ValueTable(const QStringList &headers, const std::vector<int> &widths, int rowHeight,
               const QFont &font, const QFont &headerFont, QWidget *parent = nullptr);

    Q_INVOKABLE int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_headers.size()); }
    void setRowCount(int rows);
    // The height that shows every row whole, in pixels.
    int requiredHeight() const;
    // Texts that do not fit their cells (none, unless the table is shorter
    // than requiredHeight()); invokable for the layout tests.
    Q_INVOKABLE QStringList clippedTexts() const;

    void setCell(int row, int column, const QString &text,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void setForeground(int row, int column, const QColor &colour);
    void setRowBackground(int row, const QColor &colour);
    // What the caller attaches to a row (a formula's component name).
    void setRowData(int row, const QVariant &data) { m_rows.at(size_t(row)).data = data; }

    // Invokable: readers outside this library (tests, tools) know the
    // widget only as a QWidget.
    Q_INVOKABLE QString text(int row, int column) const { return cell(row, column).text; }
    Q_INVOKABLE QColor foreground(int row, int column) const
    {
        return cell(row, column).foreground;
    }
    Q_INVOKABLE QColor background(int row) const { return m_rows.at(size_t(row)).background; }
    Q_INVOKABLE QVariant rowData(int row) const { return m_rows.at(size_t(row)).data; }
    Q_INVOKABLE QString headerText(int column) const { return m_headers.at(column); }

    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int row, int column);
    // A cell's box in widget coordinates, for assistive technologies.
    QRect accessibleCellRect(int row, int column) const { return cellRect(row, column); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Cell
    {
        QString text;
        QStaticText layout;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor foreground = Qt::black;
    };
    struct Row
    {
        std::vector<Cell> cells;
        QColor background = Qt::white;
        QVariant data;
        int height = 0; // pixels, at least the table's row height
    };

    const Cell &cell(int row, int column) const
    {
        return m_rows.at(size_t(row)).cells.at(size_t(column));
    }
    QRect cellRect(int row, int column) const;
    QRect rowRect(int row) const;
    int rowTop(int row) const;
    int textRoom(int column) const;
    // Sets the row's height from its cells; true when it changed.
    bool fitRow(int row);
    int columnLeft(int column) const;
    int columnWidth(int column) const;
    int headerHeight() const { return m_rowHeight + 4; }
    void paintHeader(QPainter &painter);
    void paintCell(QPainter &painter, int row, int column);
    void announceCurrentCell();

    QStringList m_headers;
    std::vector<QStaticText> m_headerLayouts;
    std::vector<int> m_widths;
    int m_rowHeight;
    QFont m_headerFont;
    std::vector<Row> m_rows;
    TextLayouts m_layouts;
    int m_currentRow = 0;
    int m_currentColumn = 0;
};

} // namespace tolvenar::ui
