// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatComboBox.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace tolvenar::ui {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(const FlatComboBox *combo, QObject *parent)
        : QStyledItemDelegate(parent), m_combo(combo)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_combo->itemHeight());
        return size;
    }

private:
    const FlatComboBox *m_combo;
};

// A drop-down list, not a pop-up menu: the desktop style would lay the open
// list over the field with the current item on it, and "Féminin" chosen would
// cover the row above.
class DropDownStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

FlatComboBox::FlatComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setCursor(Qt::ArrowCursor);
    setItemDelegate(new FixedHeightDelegate(this, this));
    auto *style = new DropDownStyle;
    style->setParent(this);
    setStyle(style);
}

void FlatComboBox::showPopup()
{
    QComboBox::showPopup();
    // Qt hangs the list from the field's last pixel row, over its border.
    QWidget *list = view()->window();
    const QPoint fieldBottom = mapToGlobal(QPoint(0, height()));
    if (list->y() == fieldBottom.y() - 1)
        list->move(list->x(), fieldBottom.y());
}

void FlatComboBox::setColor(QColor color)
{
    m_color = color;
    update();
}

void FlatComboBox::setArrowColor(QColor color)
{
    m_arrowColor = color;
    update();
}

void FlatComboBox::setBorderColor(QColor color)
{
    m_borderColor = color;
    update();
}

void FlatComboBox::setItemHeight(int height)
{
    m_itemHeight = height;
    view()->doItemsLayout();
}

void FlatComboBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const QRect arrow(r.right() - kArrowWidth + 1, r.top(), kArrowWidth, r.height());
    p.fillRect(r, m_color);
    p.fillRect(arrow, m_arrowColor);
    p.setPen(m_borderColor);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(arrow.topLeft(), arrow.bottomLeft());

    const QPoint c = arrow.center();
    QPolygon triangle;
    triangle << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 4, c.y() - 1)
             << QPoint(c.x(), c.y() + 3);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? Qt::black : Qt::gray);
    p.drawPolygon(triangle);

    p.setPen(Qt::black);
    p.setFont(font());
    const QRect textBox = r.adjusted(3, 1, -kArrowWidth - 2, -1);
    if (hasFocus()) {
        p.fillRect(textBox, palette().color(QPalette::Highlight));
        p.setPen(palette().color(QPalette::HighlightedText));
    }
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

void FlatComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Not an edit field: the request goes on to the window, as for a label.
    event->ignore();
}

} // namespace tolvenar::ui
