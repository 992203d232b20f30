// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user works it with the mouse and the keyboard: where
// the keyboard goes, what the spin edits, the sex list, the strip and the
// mail link do under the mouse, and the help window's own controls.

#include "tests/support/GuiTest.h"

#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "ui/Formules.h"
#include "ui/HelpViewer.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/AsUrlLabel.h"
#include "ui/widgets/FlatComboBox.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/GradPan.h"
#include "ui/widgets/SpinEditInteger.h"
#include "ui/widgets/WavePanel.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QUrl>

#include <memory>
#include <utility>

using namespace tolvenar;
using tolvenar::ui::SpinEditInteger;
using tolvenar::ui::TForm1;

namespace {

const QString kQuit = QStringLiteral("Voulez vous vraiment quitter le programme ?           ");

// Takes the place of the desktop's mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestPrincipalUse : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;
    UrlRecorder m_mail;

    template <typename T = QWidget> T *child(const char *objectName)
    {
        T *w = m_form->client()->findChild<T *>(QString::fromLatin1(objectName));
        if (w == nullptr)
            qWarning("no child %s", objectName);
        return w;
    }
    QWidget *richEdit() { return child("RichEdit1"); }
    // A press and release through the window system, as a mouse does: focus
    // and context menus follow from it as they do for a user.
    void clickAt(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_form->windowHandle(), button, {}, target->mapTo(m_form.get(), pos));
    }
    void clickIcon(const char *icon) { clickAt(child(icon), QPoint(11, 11)); }
    // The next question is the quit question; answered "Non".
    void expectQuitQuestion()
    {
        tolvenar::test::expectModal([](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), kQuit);
            tolvenar::test::clickDialogButton(dialog, QStringLiteral("&Non"));
        });
    }
    void waitForAnswers()
    {
        QTRY_COMPARE(tolvenar::test::ModalWatcher::instance().pendingCount(), 0);
    }
    // What the keyboard's context-menu key does: a context-menu request from
    // the keyboard to the widget that has the focus.
    void pressMenuKey()
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target != nullptr);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                               target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &menu);
    }
    // The window system gives the main window the keyboard back when a
    // window over it closes (the offscreen platform does not: done here).
    void reactivate()
    {
        QApplication::setActiveWindow(m_form.get());
        QTRY_VERIFY(QApplication::activeWindow() == m_form.get());
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    }
    void verifyFocusNotOnBuffer(const char *after)
    {
        QVERIFY2(QApplication::focusWidget() != richEdit(), after);
        QVERIFY2(m_form->focusWidget() != richEdit(), after);
    }

private slots:
    void init()
    {
        m_mail.opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_mail, "open");
        m_form = std::make_unique<TForm1>(',');
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        m_form.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        TOLVENAR_VERIFY_DIALOGS();
    }

    void startsWithTheKeyboardOnNoVisibleControl()
    {
        // The window itself has it: neither a field nor the hidden buffer.
        QCOMPARE(QApplication::focusWidget(), m_form.get());
        // The context-menu key asks to quit, as a right click does; the
        // hidden buffer's edit menu never shows.
        expectQuitQuestion();
        pressMenuKey();
        waitForAnswers();
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        reactivate();
        verifyFocusNotOnBuffer("after the question");
        QCOMPARE(QApplication::focusWidget(), m_form.get());
    }

    void tabNeverReachesTheBuffer()
    {
        // The result fields are reached with Tab, the buffer never.
        QSet<QWidget *> reached;
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            verifyFocusNotOnBuffer("after Tab");
            reached << QApplication::focusWidget();
        }
        QVERIFY(reached.contains(child("EditADAMS")));
    }

    void keyboardNeverOnTheBufferAfterACommand_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("dialog"); // 0 none, 1 question answered Non, 2 window closed
        QTest::newRow("reset") << "Image16" << 0;
        QTest::newRow("copy, declined") << "Image8" << 1;
        QTest::newRow("export, cancelled") << "Image6" << 2;
        QTest::newRow("print, declined") << "Image2" << 1;
        QTest::newRow("next page") << "Image11" << 0;
        QTest::newRow("previous page") << "Image10" << 0;
        QTest::newRow("formulas") << "Image3" << 2;
        QTest::newRow("help") << "Image5" << 0;
        QTest::newRow("about") << "Image7" << 2;
        QTest::newRow("quit, declined") << "Image9" << 1;
    }
    void keyboardNeverOnTheBufferAfterACommand()
    {
        QFETCH(QString, icon);
        QFETCH(int, dialog);
        ui::TProposForm propos;
        ui::TFormuleForm formules;
        auto fields = [this](const QString &name) { return m_form->fieldText(name); };
        reports::TQuickReportImage corrected(fields);
        reports::TQuickReportImageBis predicted(fields);
        m_form->setReferenceWindows(&propos, &formules);
        m_form->setReports(&corrected, &predicted);
        if (dialog == 1) {
            tolvenar::test::expectModal(
                [](QWidget *d) { tolvenar::test::clickDialogButton(d, QStringLiteral("&Non")); });
        } else if (dialog == 2) {
            tolvenar::test::expectModal([](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
        }
        clickIcon(icon.toLatin1().constData());
        waitForAnswers();
        if (ui::HelpViewer *help = m_form->helpViewer())
            help->close();
        reactivate();
        verifyFocusNotOnBuffer("after the command");
        // And the context-menu key still asks to quit.
        expectQuitQuestion();
        pressMenuKey();
        waitForAnswers();
        m_form->setReferenceWindows(nullptr, nullptr);
        m_form->setReports(nullptr, nullptr);
    }

    void upAndDownAfterAClickOnASpinEdit_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("part"); // where the click falls
        QTest::addColumn<int>("afterClick");
        QTest::addColumn<int>("afterUp");
        QTest::addColumn<int>("afterDown");
        // The buttons step once themselves; the keys step by the increment.
        QTest::newRow("heart rate, up button") << "EDITFREQUENCE"
                                               << "up" << 61 << 62 << 61;
        QTest::newRow("heart rate, down button") << "EDITFREQUENCE"
                                                 << "down" << 59 << 60 << 59;
        QTest::newRow("heart rate, text") << "EDITFREQUENCE"
                                          << "text" << 60 << 61 << 60;
        QTest::newRow("QT max, up button") << "EDITMAXIMAL"
                                           << "up" << 405 << 410 << 405;
        QTest::newRow("QT max, text") << "EDITMAXIMAL"
                                      << "text" << 400 << 405 << 400;
        QTest::newRow("QT min, down button") << "EditMINIMAL"
                                             << "down" << 395 << 400 << 395;
        QTest::newRow("QT min, text") << "EditMINIMAL"
                                      << "text" << 400 << 405 << 400;
    }
    void upAndDownAfterAClickOnASpinEdit()
    {
        QFETCH(QString, spin);
        QFETCH(QString, part);
        QFETCH(int, afterClick);
        QFETCH(int, afterUp);
        QFETCH(int, afterDown);
        auto *s = child<SpinEditInteger>(spin.toLatin1().constData());
        const QPoint at = part == QLatin1String("up")     ? s->upButtonRect().center()
                          : part == QLatin1String("down") ? s->downButtonRect().center()
                                                          : QPoint(20, s->height() / 2);
        clickAt(s, at);
        QCOMPARE(s->value(), afterClick);
        QCOMPARE(QApplication::focusWidget(), s->editor());
        QVERIFY(QApplication::activePopupWidget() == nullptr); // no edit menu
        // The results follow each key, read from a field the key's value
        // changes: at 60 beats/min (RR 1000 ms) Bazett's QTc is the QT max
        // itself, and the dispersion is QT max 400 less QT min.
        const auto result = [&spin](int value) {
            if (spin == QLatin1String("EDITFREQUENCE"))
                return std::pair(QStringLiteral("EDITINTERVALLE"), QString::number(60000 / value));
            if (spin == QLatin1String("EDITMAXIMAL"))
                return std::pair(QStringLiteral("EDITBAZETT"), QString::number(value));
            return std::pair(QStringLiteral("EditDISPERSION"), QString::number(400 - value));
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(s->value(), afterUp);
        QCOMPARE(m_form->fieldText(result(afterUp).first), result(afterUp).second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(s->value(), afterDown);
        QCOMPARE(m_form->fieldText(result(afterDown).first), result(afterDown).second);
    }

    void theSexListDropsBelowItsField_data()
    {
        QTest::addColumn<int>("current");
        QTest::newRow("Masculin") << 0;
        // The second item current: a list laid over the field would put it
        // on the field and cover the row above.
        QTest::newRow("Féminin") << 1;
    }
    void theSexListDropsBelowItsField()
    {
        QFETCH(int, current);
        auto *sex = child<ui::FlatComboBox>("COMBOSEX");
        sex->setCurrentIndex(current);
        clickAt(sex, QPoint(30, 9));
        QWidget *list = sex->view()->window();
        QTRY_VERIFY(list->isVisible());
        const int fieldBottom = sex->mapToGlobal(QPoint(0, sex->height())).y(); // first row below
        QVERIFY2(
            list->geometry().top() >= fieldBottom,
            qPrintable(QStringLiteral("%1 < %2").arg(list->geometry().top()).arg(fieldBottom)));
        QVERIFY(list->geometry().top() <= fieldBottom + 2); // hanging from it
        QVERIFY(list->geometry().left() <= sex->mapToGlobal(QPoint(0, 0)).x());
        sex->hidePopup();
    }

    void aRightClickOnTheSexListAsksToQuit()
    {
        auto *sex = child<ui::FlatComboBox>("COMBOSEX");
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        expectQuitQuestion();
        clickAt(sex, QPoint(30, 9), Qt::RightButton);
        waitForAnswers();
        QCOMPARE(quit.count(), 0);
        QVERIFY(!sex->view()->window()->isVisible());
        QCOMPARE(sex->currentText(), QStringLiteral("Masculin"));
    }

    void theStripKeepsItsBorder()
    {
        auto *strip = child<ui::GradPan>("GradPan2");
        auto *wave = child<ui::WavePanel>("WavePanel1");
        // Wherever the band stands, the border lines show whole all round.
        for (int tick = 0; tick < 60; ++tick) {
            const QImage shot = strip->grab().toImage();
            for (int x = 0; x < shot.width(); ++x) {
                QCOMPARE(shot.pixelColor(x, 0), QColor(Qt::black));
                QCOMPARE(shot.pixelColor(x, shot.height() - 1), QColor(Qt::black));
            }
            for (int y = 0; y < shot.height(); ++y) {
                QCOMPARE(shot.pixelColor(0, y), QColor(Qt::black));
                QCOMPARE(shot.pixelColor(shot.width() - 1, y), QColor(Qt::black));
            }
            // The band itself shows inside: its centre column is the band's
            // "to" colour, white.
            if (wave->position() > 20 && wave->position() < 760) {
                const int x = wave->mapTo(strip, QPoint(wave->position(), 0)).x();
                QCOMPARE(shot.pixelColor(x, 2), QColor(Qt::white));
            }
            wave->advance();
        }
    }

    void aDragFromTheMailLinkMovesTheWindowAndOpensNothing()
    {
        auto *mail = child<ui::AsUrlLabel>("AsUrlLabel1");
        const QPoint start = m_form->frameGeometry().topLeft();
        const QPoint at(120, 12);
        QTest::mousePress(mail, Qt::LeftButton, {}, at);
        // Far from every screen edge, so nothing snaps.
        const QPointF to = QPointF(at) + QPointF(-31, -17);
        QMouseEvent move(QEvent::MouseMove, to, mail->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(mail, &move);
        QTest::mouseRelease(mail, Qt::LeftButton, {}, at);
        QCOMPARE(m_form->frameGeometry().topLeft(), start + QPoint(-31, -17));
        QVERIFY(m_mail.opened.isEmpty());
        // A click, without moving, opens the address.
        QTest::mouseClick(mail, Qt::LeftButton, {}, at);
        QCOMPARE(m_mail.opened, QList<QUrl>{QUrl(QString::fromUtf8(ui::kMailAddress))});
        QCOMPARE(m_form->frameGeometry().topLeft(), start + QPoint(-31, -17));
    }

    void theHelpWindowClosesFromInside_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("Alt+F4") << 2;
    }
    void theHelpWindowClosesFromInside()
    {
        QFETCH(int, how);
        clickIcon("Image5");
        ui::HelpViewer *help = m_form->helpViewer();
        QVERIFY(help != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(help));
        // It leaves most of the main window in view.
        QVERIFY(help->width() * help->height() < m_form->width() * m_form->height() * 3 / 4);
        auto *close = help->findChild<QPushButton *>(QStringLiteral("HelpClose"));
        QVERIFY(close != nullptr && close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("Fermer"));
        if (how == 0)
            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        else if (how == 1)
            QTest::mouseClick(close, Qt::LeftButton);
        else
            QTest::keyClick(help->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        QTRY_VERIFY(!help->isVisible());
        // Open again, as the user left it.
        clickIcon("Image5");
        QTRY_VERIFY(help->isVisible());
        help->close();
    }

    void theHelpWindowMovesAndResizesFromInside()
    {
        clickIcon("Image5");
        ui::HelpViewer *help = m_form->helpViewer();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(help->minimumSize() != help->maximumSize());
        QVERIFY(help->findChild<QSizeGrip *>() != nullptr);
        // A drag on the button bar, off the buttons, moves it.
        QWidget *bar = help->findChild<QWidget *>(QStringLiteral("HelpBar"));
        QVERIFY(bar != nullptr);
        const QPoint start = help->frameGeometry().topLeft();
        const QPoint at(bar->width() / 2, bar->height() / 2);
        QVERIFY(bar->childAt(at) == nullptr);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        const QPointF to = QPointF(at) + QPointF(23, 19);
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        QCOMPARE(help->frameGeometry().topLeft(), start + QPoint(23, 19));
        help->close();
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPrincipalUse)
#include "tst_PrincipalUse.moc"
