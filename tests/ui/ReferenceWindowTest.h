// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the tests of the formula and About windows.

#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace tolvenar::test {

// Answers the next modal opening of `dialog`, a window that has been opened
// before in the test. The reference windows are the same objects at every
// opening; a modal watcher that takes a reopened window for a new dialog
// answers it through the expectation queued here, one that answers a window
// object only once leaves it to the timer below, which then withdraws that
// expectation (so call this with no other expectation pending).
inline void answerReopening(QDialog *dialog, std::function<void(QWidget *)> answer)
{
    auto done = std::make_shared<bool>(false);
    expectModal([done, answer](QWidget *opened) {
        if (*done)
            return;
        *done = true;
        answer(opened);
    });
    auto *timer = new QTimer(dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, answer, done] {
        if (!*done && (!dialog->isVisible() || QApplication::activeModalWidget() != dialog))
            return;
        timer->stop();
        timer->deleteLater();
        if (*done)
            return;
        *done = true;
        ModalWatcher::instance().clear();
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
