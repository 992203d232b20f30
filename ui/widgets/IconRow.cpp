// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconRow.h"

#include "ClickImage.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

namespace tolvenar::ui {

// Makes a row of pictures act as a single Tab stop by switching their focus policies. Each added
// picture is watched through the event filter: a navigation key moves the focus, and the FocusIn
// that follows makes that picture the current one.
IconRow::IconRow(QObject *parent) : QObject(parent) {}

void IconRow::add(ClickImage *icon)
{
    icon->setFocusPolicy(m_icons.empty() ? Qt::TabFocus : Qt::NoFocus);
    icon->installEventFilter(this);
    m_icons.push_back(icon);
}

ClickImage *IconRow::current() const
{
    return m_icons.empty() ? nullptr : m_icons[m_current];
}

// Clearing the old policy before setting the new one matters when index is already current: the
// picture still ends up with TabFocus.
void IconRow::makeCurrent(std::size_t index)
{
    // Only one picture is in the Tab chain at a time, so Tab leaves the row.
    m_icons[m_current]->setFocusPolicy(Qt::NoFocus);
    m_current = index;
    m_icons[m_current]->setFocusPolicy(Qt::TabFocus);
}

bool IconRow::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = std::find(m_icons.begin(), m_icons.end(), watched);
    if (it == m_icons.end())
        return QObject::eventFilter(watched, event);
    const auto index = static_cast<std::size_t>(it - m_icons.begin());
    if (event->type() == QEvent::FocusIn) {
        makeCurrent(index);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Combinations such as Ctrl+Left go on to the picture; the keypad flag alone does not
        // count as a modifier.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        std::size_t next = index;
        switch (key->key()) {
        case Qt::Key_Left:
            next = index == 0 ? 0 : index - 1;
            break;
        case Qt::Key_Right:
            next = std::min(index + 1, m_icons.size() - 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = m_icons.size() - 1;
            break;
        default:
            return false;
        }
        // m_current is left alone here, since the FocusIn this causes updates it. At an end of the
        // row the key is still consumed.
        m_icons[next]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvenar::ui
