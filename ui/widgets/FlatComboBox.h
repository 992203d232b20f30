// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QComboBox>

namespace tolvenar::ui {

// Flat drop-down list with fixed items (no free text): the field in its own
// background colour, the arrow part on white, a one-pixel border, and list
// items of a fixed height.
class FlatComboBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(FlatComboBox)
public:
    static constexpr int kArrowWidth = 16;

    explicit FlatComboBox(QWidget *parent = nullptr);

    void setColor(QColor color);
    QColor color() const { return m_color; }
    void setArrowColor(QColor color);
    QColor arrowColor() const { return m_arrowColor; }
    void setBorderColor(QColor color);
    // Height of one item of the open list, in pixels.
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }

    // Opens the list below the field, or above it when the screen ends
    // first, never over it.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QColor m_color = Qt::white;
    QColor m_arrowColor = Qt::white;
    QColor m_borderColor = QColor(160, 150, 131);
    int m_itemHeight = 13;
};

} // namespace tolvenar::ui
