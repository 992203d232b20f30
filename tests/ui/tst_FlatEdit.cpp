// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTest.h"
#include "ui/widgets/FlatEdit.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>

using tolvenar::ui::FlatEdit;

// Tests a field whose value can be selected and copied but not altered by the user. Before each
// test, and each data row, init() builds an active window with two fields stacked vertically, and
// the tests act on m_field, which starts at "372". They reach it through setText(), the mouse, the
// keyboard and the context menu, then compare its text, selection and focus, and the clipboard.
// cleanup() tears the window down, so no field state passes between tests.
class TestFlatEdit : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    // Exists to hold the focus first, so that Tab has somewhere to leave from.
    FlatEdit *m_first = nullptr;
    FlatEdit *m_field = nullptr;

    // Matches on the object name, which stays the same whatever label the user sees; null when no
    // action carries it.
    QAction *action(QMenu *menu, const char *name)
    {
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

private slots:
    void init()
    {
        m_window = new QWidget;
        m_window->resize(300, 100);
        m_first = new FlatEdit(m_window);
        m_first->setGeometry(10, 10, 105, 19);
        m_field = new FlatEdit(m_window);
        m_field->setGeometry(10, 40, 105, 19);
        m_field->setText(QStringLiteral("372"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Focus is only really granted in the active window; without this the hasFocus() checks
        // could not hold.
        QApplication::setActiveWindow(m_window);
    }
    void cleanup()
    {
        // A menu test that fails halfway leaves its popup open, so it is closed before the window
        // under it goes.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // Both fields are children of the window and are deleted with it.
        delete m_window;
        TOLVENAR_VERIFY_DIALOGS();
    }

    void changeIsSignalledOnce()
    {
        QSignalSpy changed(m_field, &FlatEdit::textChanged);
        // Setting the text already there must stay silent; only the later change to "-15" counts.
        m_field->setText(QStringLiteral("372"));
        QCOMPARE(changed.count(), 0);
        m_field->setText(QStringLiteral("-15"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_field->text(), QStringLiteral("-15"));
    }

    void mouseNeitherFocusesNorSelects()
    {
        QTest::mouseDClick(m_field, Qt::LeftButton, {}, QPoint(8, 9));
        // Press, move and release form a drag across the digits, which would select them in an
        // ordinary line edit.
        QTest::mousePress(m_field, Qt::LeftButton, {}, QPoint(2, 9));
        QTest::mouseMove(m_field, QPoint(90, 9));
        QTest::mouseRelease(m_field, Qt::LeftButton, {}, QPoint(90, 9));
        QVERIFY(!m_field->hasSelectedText());
        QVERIFY(!m_field->hasFocus());
    }

    void tabSelectsAndCopies()
    {
        m_first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_first, Qt::Key_Tab);
        QVERIFY(m_field->hasFocus());
        QCOMPARE(m_field->selectedText(), QStringLiteral("372"));
        // A known other value, so the later match can only come from the copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keySequence(m_field, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("372"));
        QTest::keyClick(m_field, Qt::Key_Left);
        QVERIFY(!m_field->hasSelectedText());
    }

    void keysNeverChangeTheText_data()
    {
        QTest::addColumn<bool>("editorEnabled");
        QTest::newRow("read-only field") << true;
        QTest::newRow("spin edit editor") << false;
    }
    void keysNeverChangeTheText()
    {
        QFETCH(bool, editorEnabled);
        m_field->setEditorEnabled(editorEnabled);
        m_field->setFocus();
        // With all the text selected, Backspace, Delete or Cut would empty an editable field.
        m_field->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("999"));
        QTest::keyClicks(m_field, QStringLiteral("12a"));
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QTest::keyClick(m_field, Qt::Key_Delete);
        QTest::keySequence(m_field, QKeySequence::Paste);
        QTest::keySequence(m_field, QKeySequence::Cut);
        QTest::keySequence(m_field, QKeySequence::Undo);
        QCOMPARE(m_field->text(), QStringLiteral("372"));
        // Still "999": a Cut that merely copied the selection would have left "372" here.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("999"));
    }

    void editMenu()
    {
        // Sent to the window, not the field, so Qt finds the target itself: (30, 48) falls at (20,
        // 8) inside m_field.
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, QPoint(30, 48));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QVERIFY(m_field->hasFocus());
        for (const char *name : {"edit-undo", "edit-cut", "edit-paste", "edit-delete"})
            QVERIFY2(!action(menu, name)->isEnabled(), name);
        // Nothing selected yet: copy is off, select all on.
        QVERIFY(!action(menu, "edit-copy")->isEnabled());
        QVERIFY(action(menu, "select-all")->isEnabled());
        action(menu, "select-all")->trigger();
        menu->close();
        QCOMPARE(m_field->selectedText(), QStringLiteral("372"));
        // The menu is built again now that text is selected, to see copy switched on. The caller
        // owns it, hence the delete below.
        QMenu *second = m_field->createEditMenu();
        QVERIFY(action(second, "edit-copy")->isEnabled());
        QGuiApplication::clipboard()->clear();
        action(second, "edit-copy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("372"));
        delete second;
    }

    void typedCharactersAreRefused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("beeps");
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << true;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << true;
        // Backspace carries a control character yet must beep, while Ctrl+K below carries one and
        // must not: having text is not enough to decide.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << true;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "" << false;
        QTest::newRow("control alone")
            << int(Qt::Key_Control) << int(Qt::ControlModifier) << "" << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << false;
        QTest::newRow("control code")
            << int(Qt::Key_K) << int(Qt::ControlModifier) << "\x0b" << false;
    }
    void typedCharactersAreRefused()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, beeps);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(FlatEdit::typesCharacter(event), beeps);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestFlatEdit)
#include "tst_FlatEdit.moc"
