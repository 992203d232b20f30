// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>

using tolvenar::ui::FlatEdit;
using tolvenar::ui::SpinEditInteger;
using tolvenar::ui::spinStep;
using tolvenar::ui::spinValueOf;

class TestSpinEditInteger : public QObject
{
    Q_OBJECT
    SpinEditInteger *makeSpin(QWidget *parent)
    {
        auto *spin = new SpinEditInteger(parent);
        spin->setGeometry(10, 10, 105, 20);
        spin->setRange(50, 1000);
        spin->setIncrement(5);
        spin->setValue(400);
        return spin;
    }

private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void buttonsAndKeysStep()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changed(spin, &SpinEditInteger::changed);
        QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        QCOMPARE(spin->text(), QStringLiteral("405"));
        QTest::mouseClick(spin, Qt::LeftButton, {}, spin->downButtonRect().center());
        QTest::mouseClick(spin, Qt::LeftButton, {}, spin->downButtonRect().center());
        QCOMPARE(spin->text(), QStringLiteral("395"));
        QTest::keyClick(spin->editor(), Qt::Key_Up);
        QCOMPARE(spin->text(), QStringLiteral("400"));
        QTest::keyClick(spin->editor(), Qt::Key_Down);
        QCOMPARE(spin->text(), QStringLiteral("395"));
        QCOMPARE(changed.count(), 5);
        // A step that changes nothing raises no change.
        spin->setValue(1000);
        changed.clear();
        QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        QCOMPARE(changed.count(), 0);
        // Out of the Tab order.
        QCOMPARE(spin->editor()->focusPolicy() & Qt::TabFocus, 0);
    }

    void typingAndPastingChangeNothing()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FlatEdit *edit = spin->editor();
        edit->setFocus();
        QSignalSpy changed(spin, &SpinEditInteger::changed);
        QTest::keyClicks(edit, QStringLiteral("7a-"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText(QStringLiteral("123"));
        QTest::keySequence(edit, QKeySequence::Paste);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keySequence(edit, QKeySequence::Cut);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(spin->text(), QStringLiteral("400"));
        QCOMPARE(changed.count(), 0);
        // Copy still works, and Cut left the clipboard alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
    }

    void contextMenuOffersNoPasteOrCut()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                          spin->geometry().topLeft() + QPoint(10, 5));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        int checked = 0;
        for (QAction *action : menu->actions()) {
            const QString n = action->objectName();
            if (n == QLatin1String("edit-paste") || n == QLatin1String("edit-cut") ||
                n == QLatin1String("edit-delete")) {
                QVERIFY2(!action->isEnabled(), qPrintable(n));
                ++checked;
            }
        }
        QCOMPARE(checked, 3);
        QCOMPARE(window.focusWidget(), spin->editor());
        menu->close();
    }

    void leftPressDoesNotSelect()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FlatEdit *edit = spin->editor();
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(8, 10));
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(2, 10));
        QTest::mouseMove(edit, QPoint(60, 10));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(60, 10));
        QVERIFY(edit->selectedText().isEmpty());
        // It takes the keyboard, for Up and Down, without selecting.
        QVERIFY(edit->hasFocus());
    }

    void holdingRepeats()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        QCOMPARE(spin->value(), 405); // the press itself steps once
        QTest::qWait(200);
        QCOMPARE(spin->value(), 405);                         // nothing before the repeat delay
        QTRY_VERIFY_WITH_TIMEOUT(spin->value() >= 415, 3000); // then it keeps going
        QTest::mouseRelease(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        const int released = spin->value();
        QTest::qWait(250);
        QCOMPARE(spin->value(), released);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestSpinEditInteger)
#include "tst_SpinEditInteger.moc"
