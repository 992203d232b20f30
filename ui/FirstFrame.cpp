// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tolvenar::ui {

namespace {

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's own paint event comes before its children's, and the
        // frame is flushed when they are done: a zero timer fires after that.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_seen = false;
};

} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}

} // namespace tolvenar::ui
