#pragma once

// Helpers shared by the tests of the formula and About windows.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tolvenar::test {

// Calls `answer` once `dialog` is shown modally. The fixture's modal watcher
// answers a given dialog object only the first time it opens, while the
// reference windows are the same objects at every opening: use expectModal()
// for a window's first opening in a test and this for the ones after.
inline void answerReopening(QDialog *dialog, std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer(dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, answer] {
        if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
            return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

// Right-clicks `window` at `pos` (window coordinates) through the platform
// window, as a user does, and tells whether that closed it. A window left
// open is rejected so that a failing test does not hang.
inline bool rightClickCloses(QWidget *window, QPoint pos)
{
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, pos);
    const bool closed = !window->isVisible();
    if (!closed)
        static_cast<QDialog *>(window)->reject();
    return closed;
}

} // namespace tolvenar::test
