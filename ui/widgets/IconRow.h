// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <vector>

namespace tolvenar::ui {

class ClickImage;

// A row of command pictures that the keyboard reaches as one stop of the Tab
// chain, as a tool bar is: Tab enters it at the picture last visited, Left and
// Right move along it (Home and End to its ends), Enter and Space press.
class IconRow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(IconRow)
public:
    explicit IconRow(QObject *parent = nullptr);

    // In reading order; the first added is the first one Tab reaches.
    void add(ClickImage *icon);
    // The picture Tab goes to.
    ClickImage *current() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeCurrent(std::size_t index);

    std::vector<ClickImage *> m_icons;
    std::size_t m_current = 0;
};

} // namespace tolvenar::ui
