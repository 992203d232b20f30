// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>

#include <map>

using tolvenar::ui::FlatEdit;
using tolvenar::ui::SpinEditInteger;
using tolvenar::ui::spinStep;
using tolvenar::ui::spinValueOf;

// Exercises the integer spin field SpinEditInteger with simulated mouse and keyboard input. Each
// test places one in a window with makeSpin, which gives the range 50 to 1000, steps of 5 and the
// value 400, and the expected numbers follow from that state. Typed digits form a draft that the
// editor displays, while value() keeps the old number until Enter takes the draft over, rounded to
// a step, or refuses it. Signal spies count changed and entryRefused, so a superfluous signal
// fails as surely as a missing one.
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
        // One for the up click, two for the down clicks and one for each key: 1 + 2 + 2.
        QCOMPARE(changed.count(), 5);
        // A step that changes nothing raises no change.
        spin->setValue(1000);
        // Forgets the change from 400 to 1000, so that the count below concerns the click at the
        // upper bound alone.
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
        // Shift+Insert is a second way to paste on common desktops and has to be blocked like the
        // paste sequence.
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
        // Sent to the window and not to the widget, because Qt makes a context menu request from a
        // right click only on the way through the window.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                          spin->geometry().topLeft() + QPoint(10, 5));
        QMenu *menu = nullptr;
        // The menu may open after the click has returned, so the popup is looked up again until it
        // is there.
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
        // Without the count, an action missing from the menu or renamed would slip past the loop
        // unnoticed.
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

    // Keys as letters: digits, E Enter, X Escape, B Backspace, U/D Page Up and
    // Down, H Home, N End, ^ Up. From 400 in a 50..1000 field by steps of 5.
    void typedEntry_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("refused"); // the number refused, or 0
        QTest::newRow("digits then Enter") << "455E" << 455 << 0;
        QTest::newRow("rounded down to the step") << "402E" << 400 << 0;
        // With steps of 5, 402 is 2 above 400 and goes down, while 403 is 2 below 405 and goes up.
        QTest::newRow("rounded up to the step") << "403E" << 405 << 0;
        QTest::newRow("the lower bound") << "50E" << 50 << 0;
        QTest::newRow("the upper bound") << "1000E" << 1000 << 0;
        // 1002 would round to 1000, which is allowed; refusing it shows that the typed number is
        // checked against the range before rounding.
        QTest::newRow("above: refused, not held") << "1002E" << 400 << 1002;
        QTest::newRow("below: refused") << "45E" << 400 << 45;
        QTest::newRow("zeros in front") << "0450E" << 450 << 0;
        // After Escape no draft is left, so the Enter that follows has nothing to take over or
        // refuse.
        QTest::newRow("Escape restores") << "7XE" << 400 << 0;
        QTest::newRow("Backspace takes a digit back") << "4551BE" << 455 << 0;
        QTest::newRow("Backspace to nothing") << "4BBE" << 400 << 0;
        // The step starts from the held 400, not from the typed 7, and Enter afterwards adds
        // nothing.
        QTest::newRow("a step drops the draft") << "7^E" << 405 << 0;
        QTest::newRow("Page Up, ten steps") << "U" << 450 << 0;
        QTest::newRow("Page Down, ten steps") << "D" << 350 << 0;
        // End goes to 1000 and Page Up stays there, so the two keys together raise one change.
        QTest::newRow("Page Up held at the bound") << "NU" << 1000 << 0;
        QTest::newRow("Home") << "H" << 50 << 0;
        QTest::newRow("End") << "N" << 1000 << 0;
        // The seventh digit is not taken: 000045 is what Enter sees.
        QTest::newRow("seven digits: the last one not taken") << "0000450E" << 400 << 45;
    }
    void typedEntry()
    {
        QFETCH(QString, keys);
        QFETCH(int, value);
        QFETCH(int, refused);
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FlatEdit *edit = spin->editor();
        edit->setFocus();
        QSignalSpy refusals(spin, &SpinEditInteger::entryRefused);
        QSignalSpy changed(spin, &SpinEditInteger::changed);
        for (QChar c : keys) {
            // at() below throws on a letter that is not listed, so a slip in a row's keys cannot
            // pass as no input.
            static const std::map<QChar, Qt::Key> named = {
                {u'E', Qt::Key_Return}, {u'X', Qt::Key_Escape},   {u'B', Qt::Key_Backspace},
                {u'U', Qt::Key_PageUp}, {u'D', Qt::Key_PageDown}, {u'H', Qt::Key_Home},
                {u'N', Qt::Key_End},    {u'^', Qt::Key_Up}};
            if (c.isDigit())
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::keyClick(edit, named.at(c));
        }
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->draft(), QString());
        QCOMPARE(edit->displayText(), QString::number(value));
        QCOMPARE(refusals.count(), refused != 0 ? 1 : 0);
        if (refused != 0)
            QCOMPARE(refusals.first().first().toInt(), refused);
        // The start value is 400, so a row ending elsewhere must have raised exactly one change;
        // 403 becoming 405 does not pass through 403 first.
        QCOMPARE(changed.count(), value != 400 ? 1 : 0);
    }

    // Leaving the field drops what was typed.
    void leavingDropsTheDraft()
    {
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        auto *other = new FlatEdit(&window);
        other->move(10, 50);
        window.show();
        // Focus events reach the widgets only in an active window, and losing focus is what this
        // test is about.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        spin->editor()->setFocus();
        // 75 is in range and on a step, so Enter would have accepted it; that 400 comes back is
        // due to the lost focus alone.
        QTest::keyClicks(spin->editor(), QStringLiteral("75"));
        QCOMPARE(spin->editor()->displayText(), QStringLiteral("75"));
        other->setFocus();
        QCOMPARE(spin->editor()->displayText(), QStringLiteral("400"));
        QCOMPARE(spin->value(), 400);
    }

    void holdingRepeats()
    {
        // When the first repeat comes, timed from before the press: a busy
        // machine may only make it later.
        QElapsedTimer held;
        // Stays -1 if no repeat comes, which fails the check for 380 below. Declared before the
        // window, like held, so both outlive the spin whose signal uses them.
        qint64 firstRepeat = -1;
        QWidget window;
        SpinEditInteger *spin = makeSpin(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        connect(spin, &SpinEditInteger::changed, this, [&] {
            // The press itself gives 405, so the first value above it, 410, marks the first
            // repeat; later ones leave the time as it is.
            if (firstRepeat < 0 && spin->value() > 405)
                firstRepeat = held.elapsed();
        });
        held.start();
        QTest::mousePress(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        QCOMPARE(spin->value(), 405);      // the press itself steps once
        QTRY_VERIFY(spin->value() >= 415); // then it keeps going
        // Nothing before 400 ms of holding (a coarse timer may fire 5 % early).
        QVERIFY2(firstRepeat >= 380, qPrintable(QString::number(firstRepeat)));
        QTest::mouseRelease(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
        // Read after the release, as repeats may have passed 415 by then.
        const int released = spin->value();
        QTest::qWait(250);
        QCOMPARE(spin->value(), released);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestSpinEditInteger)
#include "tst_SpinEditInteger.moc"
