// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTest.h"

#include "resources/Fonts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

namespace tolvenar::test {

// Answers or dismisses the modal dialogs that open while a GUI test runs. A 10 ms timer looks for
// the active modal widget and keeps firing inside a dialog's own event loop, where the test itself
// is blocked, so an answer has to be queued before the call that opens its dialog. Queued answers
// are used in order, one per dialog; a dialog that finds the queue empty is noted and rejected.
ModalWatcher &ModalWatcher::instance()
{
    static ModalWatcher watcher;
    return watcher;
}

ModalWatcher::ModalWatcher()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

void ModalWatcher::expectModal(Answer answer)
{
    // A dialog answered before and hidden since may open again (windows kept
    // for the whole run): its next showing is a new dialog.
    if (m_handled != nullptr && !m_handled->isVisible())
        m_handled = nullptr;
    m_expected.push_back(std::move(answer));
}

QStringList ModalWatcher::takeUnexpected()
{
    QStringList list;
    list.swap(m_unexpected);
    return list;
}

void ModalWatcher::clear()
{
    m_expected.clear();
    m_unexpected.clear();
}

void ModalWatcher::poll()
{
    if (m_handled != nullptr && !m_handled->isVisible())
        m_handled = nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == m_handled || !modal->isVisible())
        return;
    // Set before the answer runs: the timer can fire again while it does, and the same dialog must
    // not take a second answer.
    m_handled = modal;
    if (!m_expected.empty()) {
        // Removed from the queue before the call, since an answer that opens another dialog
        // re-enters poll(), which must then find the next answer in front.
        Answer answer = std::move(m_expected.front());
        m_expected.pop_front();
        answer(modal);
        return;
    }
    QString what = QString::fromLatin1(modal->metaObject()->className());
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        what += QStringLiteral(" \"") + box->text() + QLatin1Char('"');
    else if (!modal->windowTitle().isEmpty())
        what += QStringLiteral(" \"") + modal->windowTitle() + QLatin1Char('"');
    m_unexpected << what;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void clickDialogButton(QWidget *dialog, const QString &text)
{
    const auto buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QString available;
    for (QAbstractButton *button : buttons)
        available += QLatin1Char('[') + button->text() + QLatin1Char(']');
    qWarning("clickDialogButton: no button %s among %s", qPrintable(text), qPrintable(available));
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
}

void prepareGuiEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void finishGuiSetup()
{
    resources::installFonts();
    // Building the watcher starts its timer, so dialogs are caught even in tests that never queue
    // an answer.
    ModalWatcher::instance();
}

} // namespace tolvenar::test
