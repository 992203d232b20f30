// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's inputs and results: the start state, recalculation on
// every input, the spin bounds, reset and page navigation.

#include "PrincipalFixture.h"

using namespace tolvenar;
using namespace tolvenar::test::principal;

// Works the main window through its widgets, found by object name, and compares the shown fields
// with the texts expectedTexts gives for a sex, a heart rate, a QT maximum and a QT minimum. Each
// test has a window of its own, which starts on page 0 with Masculin, 60, 400 and 400. A click on
// Image11 turns one page forward, Image10 one back, and Image16 resets the numbers. Several tests
// first put a marker text in a field to tell whether it is written again.
class TestPrincipal : public PrincipalFixture
{
    Q_OBJECT
private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void startState()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(ui::dialogClient(m_form.get())->size(), QSize(792, 566));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // cannot be resized
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->pageIndex(), 0);
        QCOMPARE(child<QComboBox>("COMBOSEX")->currentText(), QStringLiteral("Masculin"));
        QCOMPARE(spin("EDITFREQUENCE")->text(), QStringLiteral("60"));
        QCOMPARE(spin("EDITMAXIMAL")->text(), QStringLiteral("400"));
        QCOMPARE(spin("EditMINIMAL")->text(), QStringLiteral("400"));
        compareAllFields(*m_form, expectedTexts("Masculin", 60, 400, 400));
        // A few digits a clinician reads, from the worked example of the defaults.
        QCOMPARE(text("EDITINTERVALLE"), QStringLiteral("1000"));
        QCOMPARE(text("EditDISPERSION"), QStringLiteral("0"));
        QCOMPARE(text("EditRAUTAHARJU2"), QStringLiteral("410"));
        QCOMPARE(text("EditBAZETT2"), QStringLiteral("370"));
        // No visible control has the focus, nor the off-screen buffer: the
        // window itself has it.
        QCOMPARE(m_form->focusWidget(), m_form.get());
    }

    void centredOnScreen()
    {
        const QRect screen = m_form->screen()->geometry();
        const QRect frame = m_form->frameGeometry();
        // Centres are rounded to whole pixels, so two rectangles with the same middle may differ
        // by one.
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    }

    void recalculatesOnEveryInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("steps"); // spin steps, or the sex item for COMBOSEX
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("hr");
        QTest::addColumn<int>("qtMax");
        QTest::addColumn<int>("qtMin");
        QTest::newRow("sex") << "COMBOSEX" << 1 << "Féminin" << 60 << 400 << 400;
        QTest::newRow("heart rate up") << "EDITFREQUENCE" << 1 << "Masculin" << 61 << 400 << 400;
        // A key press moves the heart rate by 1 and a QT field by 5. Three presses down give 60 -
        // 3 = 57, two up give 400 + 10 = 410, and three up on the minimum give 415, a dispersion
        // of 400 - 415 = -15.
        QTest::newRow("heart rate down") << "EDITFREQUENCE" << -3 << "Masculin" << 57 << 400 << 400;
        QTest::newRow("QT max by 5") << "EDITMAXIMAL" << 2 << "Masculin" << 60 << 410 << 400;
        // QT min above QT max is allowed: the dispersion goes negative.
        QTest::newRow("QT min above max") << "EditMINIMAL" << 3 << "Masculin" << 60 << 400 << 415;
    }

    void recalculatesOnEveryInput()
    {
        QFETCH(QString, input);
        QFETCH(int, steps);
        QFETCH(QString, sex);
        QFETCH(int, hr);
        QFETCH(int, qtMax);
        QFETCH(int, qtMin);
        // On the predicted page, so the corrected fields are written while hidden.
        click("Image11");
        click("Image11");
        QCOMPARE(m_form->pageIndex(), 2);
        if (input == QLatin1String("COMBOSEX")) {
            child<QComboBox>("COMBOSEX")->setCurrentIndex(steps);
        } else {
            // The keys go to the inner editor, as typing does. The sign of steps picks the arrow
            // and its size the number of presses, so -3 is Down three times.
            SpinEditInteger *s = spin(input.toLatin1().constData());
            for (int i = 0; i < qAbs(steps); ++i)
                QTest::keyClick(s->editor(), steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        }
        compareAllFields(*m_form, expectedTexts(sex.toUtf8().constData(), hr, qtMax, qtMin));
        // A recalculation must not take the user to another page.
        QCOMPARE(m_form->pageIndex(), 2);
    }

    void spinButtonsStopAtBounds_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        // The first four rows start on a limit and push against it: 10 and 500 for the heart rate,
        // 1000 for the QT maximum, 50 for the QT minimum. The last is a plain step of 400 + 5,
        // without which buttons that did nothing would pass.
        QTest::newRow("heart rate at 500") << "EDITFREQUENCE" << 500 << true << "500";
        QTest::newRow("heart rate at 10") << "EDITFREQUENCE" << 10 << false << "10";
        QTest::newRow("QT max at 1000") << "EDITMAXIMAL" << 1000 << true << "1000";
        QTest::newRow("QT min 50 down") << "EditMINIMAL" << 50 << false << "50";
        QTest::newRow("QT max step 5") << "EDITMAXIMAL" << 400 << true << "405";
    }

    void spinButtonsStopAtBounds()
    {
        QFETCH(QString, input);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        SpinEditInteger *s = spin(input.toLatin1().constData());
        s->setValue(start);
        // Read after setValue, so that it holds the result for the start value and not for the
        // defaults.
        const QString before = text("EDITBAZETT");
        // The click goes to the spin edit itself, at the middle of the rectangle it gives for the
        // button.
        const QRect button = up ? s->upButtonRect() : s->downButtonRect();
        QTest::mouseClick(s, Qt::LeftButton, {}, button.center());
        QCOMPARE(s->text(), expected);
        if (expected == QString::number(start))
            QCOMPARE(text("EDITBAZETT"), before);
        // Read back from the inputs, since each row changes one and leaves the others at their
        // defaults: the last row compares with 60, 405 and 400.
        const int hr = spin("EDITFREQUENCE")->value();
        compareAllFields(*m_form, expectedTexts("Masculin", hr, spin("EDITMAXIMAL")->value(),
                                                spin("EditMINIMAL")->value()));
    }

    // Sex, page and all three numbers are moved off their start values first; left as they were,
    // they could not show what the reset changes and what it keeps.
    void resetKeepsSexAndPage()
    {
        child<QComboBox>("COMBOSEX")->setCurrentIndex(1);
        click("Image11");
        spin("EDITFREQUENCE")->setValue(120);
        spin("EDITMAXIMAL")->setValue(600);
        spin("EditMINIMAL")->setValue(350);
        click("Image16");
        QCOMPARE(child<QComboBox>("COMBOSEX")->currentText(), QStringLiteral("Féminin"));
        QCOMPARE(m_form->pageIndex(), 1);
        QCOMPARE(spin("EDITFREQUENCE")->text(), QStringLiteral("60"));
        QCOMPARE(spin("EDITMAXIMAL")->text(), QStringLiteral("400"));
        QCOMPARE(spin("EditMINIMAL")->text(), QStringLiteral("400"));
        compareAllFields(*m_form, expectedTexts("Féminin", 60, 400, 400));
    }

    // Guards against a reset that counts on the inputs to report a change, which they need not do
    // when given the value they already hold.
    void resetRecalculatesWithUnchangedInputs()
    {
        // Inputs already at 60, 400, 400: no text changes, yet the fields are rewritten.
        child<FlatEdit>("EDITBAZETT")->setText(QStringLiteral("stale"));
        child<FlatEdit>("EditQTINDEX")->setText(QStringLiteral("stale"));
        click("Image16");
        compareAllFields(*m_form, expectedTexts("Masculin", 60, 400, 400));
    }

    void navigationStopsAtBothEnds()
    {
        // No calculation gives this text, so it is still there at the end only if none of the page
        // turns wrote the field.
        child<FlatEdit>("EDITBAZETT")->setText(QStringLiteral("unchanged"));
        click("Image10");
        QCOMPARE(m_form->pageIndex(), 0);
        // The pages do not wrap: four clicks forward from page 0 give 1, then 2, and stay at 2.
        const int expected[] = {1, 2, 2, 2};
        for (int page : expected) {
            click("Image11");
            QCOMPARE(m_form->pageIndex(), page);
        }
        click("Image10");
        QCOMPARE(m_form->pageIndex(), 1);
        auto *notebook = child<QStackedWidget>("Notebook1");
        // Asks the notebook as well, so that the index and the page really shown agree.
        QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("CORRECTED2"));
        // Changing the page does not recalculate.
        QCOMPARE(text("EDITBAZETT"), QStringLiteral("unchanged"));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPrincipal)
#include "tst_Principal.moc"
