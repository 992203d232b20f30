// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the keyboard alone: Tab reaches the icon row, the
// arrows walk it, Enter and Space press; the commands' keys; a typed entry
// in a measure and its refusal.

#include "PrincipalFixture.h"

#include "ui/widgets/ClickImage.h"

using namespace tolvenar::test::principal;

namespace {

// The icons in the row's order, left to right.
const char *const kRow[] = {"Image16", "Image8", "Image6", "Image2", "Image10",
                            "Image11", "Image3", "Image5", "Image7", "Image9"};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Where a key goes: the focus, or the window itself right after a dialog.
QWidget *keyTarget(QWidget *window)
{
    return focused() != nullptr ? focused() : window;
}

} // namespace

class TestKeyboard : public PrincipalFixture
{
    Q_OBJECT
private:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(m_form.get()), key, modifiers);
    }
    // Tab until the focus reaches `target`; false after a whole round.
    bool tabTo(QWidget *target, QStringList *visited = nullptr)
    {
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab);
            // A measure's text stands for its spin edit.
            if (visited != nullptr)
                *visited << (focused()->objectName().isEmpty()
                                 ? focused()->parentWidget()->objectName()
                                 : focused()->objectName());
            if (focused() == target)
                return true;
        }
        return false;
    }
    QWidget *icon(const char *name) { return child<QWidget>(name); }
    // After a dialog: the window is active again, as the window system makes it.
    void reactivate()
    {
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

private slots:
    void init()
    {
        openForm();
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        child<QWidget>("COMBOSEX")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focused() != nullptr);
    }
    void cleanup() { closeForm(); }

    // Tab reaches the row at its first icon, the arrows visit every icon in
    // order, Tab leaves the row and comes back where it left; the next-page
    // icon pressed with Enter and Space brings the other pages, whose fields
    // Tab then reaches.
    void walkReachesEveryIconAndPage()
    {
        QVERIFY(tabTo(icon("Image16")));
        for (std::size_t i = 1; i < std::size(kRow); ++i) {
            press(Qt::Key_Right);
            QCOMPARE(focused()->objectName(), QString::fromLatin1(kRow[i]));
        }
        press(Qt::Key_Right); // the row's end: it stays
        QCOMPARE(focused(), icon("Image9"));
        press(Qt::Key_Home);
        QCOMPARE(focused(), icon("Image16"));
        press(Qt::Key_End);
        QCOMPARE(focused(), icon("Image9"));

        // One stop of the Tab chain: the next Tab leaves the row.
        press(Qt::Key_Tab);
        QVERIFY(qobject_cast<ui::ClickImage *>(focused()) == nullptr);
        QVERIFY(tabTo(icon("Image9")));

        for (int k = 0; k < 4; ++k)
            press(Qt::Key_Left);
        QCOMPARE(focused(), icon("Image11"));
        QStringList fieldsOf[3];
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(m_form->pageIndex(), page);
            QStringList visited;
            QVERIFY(tabTo(icon("Image11"), &visited));
            fieldsOf[page] = visited;
            if (page < 2)
                press(page == 0 ? Qt::Key_Return : Qt::Key_Space);
        }
        QVERIFY(fieldsOf[0].contains(QStringLiteral("EditSARMA")));
        QVERIFY(fieldsOf[1].contains(QStringLiteral("EditMAXCOR")));
        QVERIFY(fieldsOf[2].contains(QStringLiteral("EditQTINDEX")));
        QVERIFY(!fieldsOf[2].contains(QStringLiteral("EditSARMA")));
        for (const QStringList &visited : fieldsOf)
            QVERIFY(visited.contains(QStringLiteral("EDITFREQUENCE")));
    }

    // Each command's key is in its icon's tooltip.
    void tooltipsShowTheKeys_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("copy") << "Image8" << QStringLiteral("Copier les résultats (Ctrl+Maj+C)");
        QTest::newRow("export") << "Image6" << QStringLiteral("Enregistrer les résultats (Ctrl+S)");
        QTest::newRow("print") << "Image2" << QStringLiteral("Imprimer les résultats (Ctrl+P)");
        QTest::newRow("previous") << "Image10" << QStringLiteral("Page précédente (Pg préc)");
        QTest::newRow("next") << "Image11" << QStringLiteral("Page suivante (Pg suiv)");
        QTest::newRow("help") << "Image5" << QStringLiteral("Aide (F1)");
        QTest::newRow("quit") << "Image9" << QStringLiteral("Quitter le programme (Ctrl+Q)");
        QTest::newRow("reset, no key") << "Image16" << QStringLiteral("Réinitialiser les mesures");
    }
    void tooltipsShowTheKeys()
    {
        QFETCH(QString, icon);
        QFETCH(QString, tooltip);
        QCOMPARE(m_form->client()->findChild<QWidget *>(icon)->toolTip(), tooltip);
    }

    // The keys go through the same questions as the icons.
    void commandKeysAskAsTheIconsDo()
    {
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        answerNext(kQuit, QStringLiteral("&Oui"));
        press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.count(), 1);
        reactivate();

        answerNext(QStringLiteral("Imprimer le contenu de la fiche en cours ?         "),
                   QStringLiteral("&Non"));
        press(Qt::Key_P, Qt::ControlModifier);
        reactivate();

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        answerNext(kCopy, QStringLiteral("&Oui"));
        press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        reactivate();
        QVERIFY(QGuiApplication::clipboard()->text().contains(
            QStringLiteral("Formule de BAZETT : 400 ms")));

        // Ctrl+C in a result field copies that value alone, selected or not.
        auto *bazett = child<FlatEdit>("EDITBAZETT");
        spin("EDITFREQUENCE")->setValue(75);
        bazett->setFocus(Qt::OtherFocusReason);
        QVERIFY(!bazett->hasSelectedText());
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), bazett->text());
        QCOMPARE(bazett->text(), QStringLiteral("447"));

        // Page Down and Up change the page from a field; not past the ends.
        press(Qt::Key_PageUp);
        QCOMPARE(m_form->pageIndex(), 0);
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        QCOMPARE(m_form->pageIndex(), 2);
        press(Qt::Key_PageUp);
        QCOMPARE(m_form->pageIndex(), 1);
    }

    // In a measure, Page Up steps ten times instead of changing the page;
    // typed digits and Enter set the value and everything follows; a number
    // out of range is refused with a notice.
    void typedEntryInTheWindow()
    {
        SpinEditInteger *rate = spin("EDITFREQUENCE");
        rate->setFocus(Qt::TabFocusReason);
        press(Qt::Key_PageUp);
        QCOMPARE(m_form->pageIndex(), 0);
        QCOMPARE(rate->text(), QStringLiteral("70"));
        QTRY_COMPARE(focused(), rate->editor());
        QTest::keyClicks(focused(), QStringLiteral("75"));
        QCOMPARE(text("EDITINTERVALLE"), QStringLiteral("857")); // not yet set
        press(Qt::Key_Enter);
        QCOMPARE(rate->text(), QStringLiteral("75"));
        QCOMPARE(text("EDITINTERVALLE"), QStringLiteral("800"));

        QString notice;
        tolvenar::test::expectModal([&notice](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            notice = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Information"));
            tolvenar::test::clickDialogButton(dialog, QStringLiteral("OK"));
        });
        QTest::keyClicks(focused(), QStringLiteral("501"));
        QCOMPARE(rate->draft(), QStringLiteral("501"));
        press(Qt::Key_Return);
        QCOMPARE(notice, QStringLiteral("Fréquence cardiaque : 501 est hors des limites, de 10 à "
                                        "500 bats/min."));
        QCOMPARE(rate->text(), QStringLiteral("75"));
        QCOMPARE(text("EDITINTERVALLE"), QStringLiteral("800"));

        // A QT by 5 ms steps: rounded to the step.
        SpinEditInteger *maximal = spin("EDITMAXIMAL");
        reactivate();
        maximal->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), maximal->editor());
        QTest::keyClicks(focused(), QStringLiteral("452"));
        press(Qt::Key_Enter);
        QCOMPARE(maximal->text(), QStringLiteral("450"));
        QCOMPARE(text("EditDISPERSION"), QStringLiteral("50"));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestKeyboard)
#include "tst_Keyboard.moc"
