// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/Application.h"

#include "calc/QTCalculation.h"

#include <QLocale>
#include <QMessageBox>

#include <stdexcept>

using namespace tolvenar;

namespace {

// A command that fails: its event handler raises, as commands do.
class FailingCommand : public QObject
{
public:
    // Only the pointer is kept, so the message must live as long as the command; the string
    // literal passed below does.
    explicit FailingCommand(const char *message) : m_message(message) {}
    int runs = 0;

protected:
    // Only QEvent::User raises. Other events go to QObject, so the object otherwise behaves
    // normally in the loop.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            // Counted before the throw, so the count shows that the handler was reached even
            // though it never returns normally.
            ++runs;
            throw std::runtime_error(m_message);
        }
        return QObject::event(event);
    }

private:
    const char *m_message;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void startUpSettings()
    {
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        // The cast succeeds only because main() below builds a ui::Application; with a plain
        // QApplication it would give null.
        const auto *app = qobject_cast<ui::Application *>(QCoreApplication::instance());
        QVERIFY(app != nullptr);
        QCOMPARE(app->decimalSeparator(), ui::decimalSeparatorOf(QLocale::system()));
    }

    void escapedErrorShowsTheBoxAndGoesOn()
    {
        FailingCommand command("Le fichier ne peut être créé");
        tolvenar::test::expectModal([](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("TOLVENAR 1.0"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            // The message thrown has no full stop; the box is expected to add it.
            QCOMPARE(box->text(), QStringLiteral("Le fichier ne peut être créé."));
            QCOMPARE(box->buttons().size(), 1);
            tolvenar::test::clickDialogButton(dialog, QStringLiteral("OK"));
        });
        // The event queue takes ownership of a posted event, so it is not deleted here. The
        // handler runs later, from the event loop that QTRY_COMPARE turns.
        QCoreApplication::postEvent(&command, new QEvent(QEvent::User));
        QTRY_COMPARE(command.runs, 1);
        // The count of runs rises before the box opens, so it proves nothing about the box. An
        // empty list of expected dialogs does: the box came up and was answered.
        QTRY_COMPARE(tolvenar::test::ModalWatcher::instance().pendingCount(), 0);
        // The loop is still alive: a second failure is reported the same way.
        tolvenar::test::expectModal([](QWidget *dialog) {
            tolvenar::test::clickDialogButton(dialog, QStringLiteral("OK"));
        });
        QCoreApplication::postEvent(&command, new QEvent(QEvent::User));
        QTRY_COMPARE(command.runs, 2);
        QTRY_COMPARE(tolvenar::test::ModalWatcher::instance().pendingCount(), 0);
    }
};

// Written out by hand because the tests need ui::Application as the application object. The
// environment is prepared before it is built and the set-up finished after it. The test object is
// declared last and so is destroyed before the application.
int main(int argc, char *argv[])
{
    tolvenar::test::prepareGuiEnvironment();
    tolvenar::ui::Application app(argc, argv);
    tolvenar::test::finishGuiSetup();
    TestApplication tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_Application.moc"
