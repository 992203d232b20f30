// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/MessageDlg.h"

#include <QMessageBox>
#include <QPushButton>

using namespace tolvenar::ui;

// Checks the message box that CenteredMessageDlg opens: its texts, icon, buttons, place over the
// main window, and the result for each way of leaving it. The call returns only once the box is
// answered, so each test first hands expectModal a function that inspects and answers the box,
// then makes the call and compares what it returns. A new main window is made before each test and
// deleted after it.
class TestMessageDlg : public QObject
{
    Q_OBJECT
    QWidget *m_main = nullptr;

private slots:
    void init()
    {
        m_main = new QWidget;
        m_main->setGeometry(100, 80, 798, 572);
        m_main->show();
        // The box is measured against this window's frame, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void cleanup()
    {
        delete m_main;
        TOLVENAR_VERIFY_DIALOGS();
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<int>("how"); // 0 Oui, 1 Non, 2 Enter, 3 Escape, 4 closed
        QTest::addColumn<int>("expected");
        QTest::newRow("Oui") << 0 << int(ModalResult::Yes);
        QTest::newRow("Non") << 1 << int(ModalResult::No);
        QTest::newRow("Enter is Oui") << 2 << int(ModalResult::Yes);
        QTest::newRow("Escape is Non") << 3 << int(ModalResult::No);
        // Closing the box is told apart from Escape: it gives Cancel, a result no button of the
        // box stands for, while Escape counts as Non.
        QTest::newRow("closed is cancel") << 4 << int(ModalResult::Cancel);
    }
    void confirmationAnswers()
    {
        QFETCH(int, how);
        QFETCH(int, expected);
        QWidget *main = m_main;
        tolvenar::test::expectModal([how, main](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->text(), QStringLiteral("Une question ?         "));
            QCOMPARE(box->buttons().size(), 2);
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Oui"));
            QCOMPARE(box->escapeButton()->text(), QStringLiteral("&Non"));
            QVERIFY(box->isModal());
            // Centred over the main window.
            const QPoint offset = box->frameGeometry().center() - main->frameGeometry().center();
            // Centres are rounded to whole pixels, so a small distance is allowed: (1, 1) adds up
            // to 2 and passes, (2, 1) to 3 and fails.
            QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString::number(offset.x())));
            switch (how) {
            case 0:
                tolvenar::test::clickDialogButton(dialog, QStringLiteral("&Oui"));
                break;
            case 1:
                tolvenar::test::clickDialogButton(dialog, QStringLiteral("&Non"));
                break;
            case 2:
                // The key goes to the dialog and not to a button, so it is the default button that
                // has to answer.
                QTest::keyClick(dialog, Qt::Key_Return);
                break;
            case 3:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            default:
                dialog->close();
            }
        });
        const ModalResult result =
            CenteredMessageDlg(m_main, QStringLiteral("Une question ?         "),
                               MsgDlgType::Confirmation, MsgDlgButtons::YesNo, 0);
        QCOMPARE(int(result), expected);
    }

    void information()
    {
        tolvenar::test::expectModal([](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("Information"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->buttons().size(), 1);
            // The only button is also the escape button, so Escape gives Ok here and not Cancel.
            QCOMPARE(box->escapeButton()->text(), QStringLiteral("OK"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(CenteredMessageDlg(m_main, QStringLiteral("Fait."), MsgDlgType::Information,
                                    MsgDlgButtons::Ok),
                 ModalResult::Ok);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestMessageDlg)
#include "tst_MessageDlg.moc"
