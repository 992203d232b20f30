// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared fixture of the window and report tests.
//
// - Runs on the offscreen platform unless the caller chose one
//   (QT_QPA_PLATFORM=xcb under Xvfb, for instance).
// - Installs the application fonts, as the program does at start-up.
// - Answers modal dialogs: a test queues what it expects with expectModal();
//   any other modal dialog that opens is recorded as a failure and rejected,
//   so a forgotten question fails the test instead of hanging it.

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace tolvenar::test {

class ModalWatcher : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget *dialog)>;

    static ModalWatcher &instance();

    // The next modal dialog is handed to `answer`, which must close it.
    void expectModal(Answer answer);
    // Dialogs seen so far that nobody expected (and that were rejected).
    QStringList takeUnexpected();
    // Expected dialogs that never came.
    int pendingCount() const { return static_cast<int>(m_expected.size()); }
    void clear();

private:
    ModalWatcher();
    void poll();

    QTimer m_timer;
    std::deque<Answer> m_expected;
    QPointer<QWidget> m_handled;
    QStringList m_unexpected;
};

inline void expectModal(ModalWatcher::Answer answer)
{
    ModalWatcher::instance().expectModal(std::move(answer));
}

// Clicks the button of a QMessageBox or QDialogButtonBox whose text is `text`
// ("&Oui", "&Non", "OK").
void clickDialogButton(QWidget *dialog, const QString &text);

// Call from a test class's cleanup(): fails on unexpected or missing dialogs.
#define TOLVENAR_VERIFY_DIALOGS()                                                                  \
    do {                                                                                           \
        const QStringList unexpected =                                                             \
            ::tolvenar::test::ModalWatcher::instance().takeUnexpected();                           \
        const int pending = ::tolvenar::test::ModalWatcher::instance().pendingCount();             \
        ::tolvenar::test::ModalWatcher::instance().clear();                                        \
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("unexpected modal dialog: ") +    \
                                                  unexpected.join(QStringLiteral(" | "))));        \
        QCOMPARE(pending, 0);                                                                      \
    } while (false)

// Sets up the platform before QApplication exists and the fonts after.
void prepareGuiEnvironment();
void finishGuiSetup();

} // namespace tolvenar::test

#define TOLVENAR_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        ::tolvenar::test::prepareGuiEnvironment();                                                 \
        QApplication app(argc, argv);                                                              \
        ::tolvenar::test::finishGuiSetup();                                                        \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
