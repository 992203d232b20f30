// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main window's icons and context menu: copy, print,
// quit, export, the reference windows and help.

#include "PrincipalFixture.h"

using namespace tolvenar;
using namespace tolvenar::test::principal;

// Clicks the main window's icons and checks what each command does: Image8 copies, Image9 quits,
// Image2 prints, Image6 exports, Image3 and Image7 open the reference windows and Image5 the help.
// A command that opens a modal dialog holds up the click, so the answer is prepared with
// answerNext or expectModal beforehand. Quitting is seen as the quitRequested signal. Tests that
// lend the form reports or windows take them back before these are destroyed.
class TestPrincipalCommands : public PrincipalFixture
{
    Q_OBJECT
private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void copySummary_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lineCount");
        // A summary begins with nine lines: six for the inputs and what is derived from them, a
        // blank, a heading and a blank. One line per formula follows, which makes 9 + 27 = 36 on
        // the corrected pages and 9 + 9 = 18 on the predicted one.
        QTest::newRow("CORRECTED1") << 0 << 36;
        QTest::newRow("CORRECTED2: the same 27 values") << 1 << 36;
        QTest::newRow("PREDICTED") << 2 << 18;
    }

    void copySummary()
    {
        QFETCH(int, page);
        QFETCH(int, lineCount);
        for (int i = 0; i < page; ++i)
            click("Image11");
        // A known text to start from: if the copy did nothing, the count below would be 1.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        answerNext(kCopy, QStringLiteral("&Oui"));
        click("Image8");
        const QString copied = QGuiApplication::clipboard()->text();
        // The line breaks stand between the lines and not after the last one, where a break would
        // add an empty entry and make 36 into 37.
        const QStringList lines = copied.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), lineCount);
        QVERIFY(!copied.endsWith(QLatin1Char('\n')));
        QVERIFY(!copied.contains(QStringLiteral("Rapport")));
        if (page == 2) {
            // The worked example: defaults shown on PREDICTED.
            const QString expected = joinLines({
                QStringLiteral("Sexe : Masculin"),
                QStringLiteral("Fréquence cardiaque : 60 bats/min"),
                QStringLiteral("Intervalle RR : 1000 ms"),
                QStringLiteral("Intervalle QT maximal mesuré : 400 ms"),
                QStringLiteral("Intervalle QT minimal mesuré : 400 ms"),
                QStringLiteral("Dispersion de l' intervalle QT : 0 ms"),
                QString(),
                QStringLiteral("Calcul de l' intervalle QT théorique"),
                QString(),
                QStringLiteral("Formule d' ADAMS : 399 ms"),
                QStringLiteral("Formule d' AKHRAS : 409 ms"),
                QStringLiteral("Formule d' ASHMAN : 391 ms"),
                QStringLiteral("Formule de BAZETT : 370 ms"),
                QStringLiteral("Formule de FRIDERICIA : 375 ms"),
                QStringLiteral("Formule de LJUNG : 380 ms"),
                QStringLiteral("Formule de RAUTAHARJU: 410 ms"),
                QStringLiteral("Formule de SCHLAMOWITZ : 372 ms"),
                QStringLiteral("Formule de SHIPLEY : 397 ms"),
            });
            QCOMPARE(copied, expected);
        } else {
            QCOMPARE(lines.at(7), QStringLiteral("Calcul de l' intervalle QT corrigé"));
            // The formulas begin at index 9, so 25 is the 17th of them and the last, 35, is the
            // 27th. The value is taken from the field on the form, so the summary must agree with
            // what is shown.
            QCOMPARE(lines.at(25), QStringLiteral("Formule de RAUTAHARJU: ") +
                                       text("EDITRAUTAHARJU") + QStringLiteral(" ms"));
            QCOMPARE(lines.last(),
                     QStringLiteral("Formule de YOSHINAGA : ") + text("EditYOSHINAGA") + " ms");
        }
        // Copying again gives the same text, and the fields are untouched.
        answerNext(kCopy, QStringLiteral("&Oui"));
        // Emptied first, so that an equal text can only come from the second copy.
        QGuiApplication::clipboard()->clear();
        click("Image8");
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(m_form->pageIndex(), page);
    }

    void copyDeclinedLeavesClipboard_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Non") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("closed") << 2;
    }

    void copyDeclinedLeavesClipboard()
    {
        QFETCH(int, how);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Non, Escape and closing the box are three separate ways out, and each must leave the
        // clipboard as it was.
        tolvenar::test::expectModal([how](QWidget *dialog) {
            if (how == 0)
                tolvenar::test::clickDialogButton(dialog, QStringLiteral("&Non"));
            else if (how == 1)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
        click("Image8");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void quitAsksFirst()
    {
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        answerNext(kQuit, QStringLiteral("&Non"));
        click("Image9");
        QCOMPARE(quit.count(), 0);
        answerNext(kQuit, QStringLiteral("&Oui"));
        click("Image9");
        // The spy adds up over both clicks: 0 after Non, 1 in all after Oui.
        QCOMPARE(quit.count(), 1);
    }

    void printDeclinedDoesNothing()
    {
        answerNext(QStringLiteral("Imprimer le contenu de la fiche en cours ?         "),
                   QStringLiteral("&Non"));
        click("Image2");
        QCOMPARE(m_form->pageIndex(), 0);
    }

    void rightClickOnSurfaceAsksToQuit_data()
    {
        QTest::addColumn<QString>("target");
        // An empty target stands for the client area itself; the other rows name child widgets,
        // from which the right click must lead to the same question.
        QTest::newRow("window surface") << "";
        QTest::newRow("banner") << "GradPan1";
        QTest::newRow("banner picture") << "Image1";
        QTest::newRow("credit label") << "Label1";
        QTest::newRow("decorative picture") << "Image4";
        QTest::newRow("icon") << "Image16";
        QTest::newRow("result page") << "CORRECTED1";
    }

    void rightClickOnSurfaceAsksToQuit()
    {
        QFETCH(QString, target);
        QWidget *w = target.isEmpty() ? m_form->client() : child<QWidget>(target.toLatin1());
        // The surface: a spot of the client area with nothing on it.
        QPoint at(5, 5);
        // The spot (5, 5) serves for the other targets. These three need one of their own, where
        // the click falls on the surface itself and not on something lying over it or outside the
        // window.
        if (target.isEmpty())
            at = QPoint(10, 300);
        else if (target == QLatin1String("CORRECTED1"))
            at = QPoint(300, 5); // right of the heading
        else if (target == QLatin1String("GradPan1"))
            at = QPoint(60, 40); // the panel overhangs the window
        QSignalSpy quit(m_form.get(), &TForm1::quitRequested);
        answerNext(kQuit, QStringLiteral("&Non"));
        rightClickAt(w, at);
        // The question may come up only after rightClickAt has returned, so the test waits until
        // the prepared answer has been used. Reading the signal count sooner could pass before
        // anything was asked.
        QTRY_COMPARE(tolvenar::test::ModalWatcher::instance().pendingCount(), 0);
        QCOMPARE(quit.count(), 0);
    }

    void rightClickOnFieldShowsEditMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("result field") << "EditADAMS";
        QTest::newRow("derived field") << "EDITINTERVALLE";
        QTest::newRow("spin edit") << "EDITFREQUENCE";
    }

    void rightClickOnFieldShowsEditMenu()
    {
        QFETCH(QString, target);
        QWidget *w = child<QWidget>(target.toLatin1());
        // For a spin edit the click goes to the outer widget, but the focus must end on its inner
        // editor; for a plain field both are the same widget.
        QWidget *edit = w;
        if (auto *s = qobject_cast<SpinEditInteger *>(w))
            edit = s->editor();
        rightClickAt(w, QPoint(10, 5));
        // A popup menu is not a modal dialog, so it is looked for as the active popup and closed
        // by hand at the end.
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
        QCOMPARE(m_form->focusWidget(), edit);
        QApplication::activePopupWidget()->close();
    }

    void iconsOpenTheReferenceWindows()
    {
        ui::TProposForm propos;
        ui::TFormuleForm formules;
        m_form->setReferenceWindows(&propos, &formules);
        const QWidget *main = m_form.get();
        for (QDialog *expected :
             {static_cast<QDialog *>(&formules), static_cast<QDialog *>(&propos)}) {
            // Opened twice, to show that the same window object comes back after being closed and
            // is centred again.
            for (int opening = 0; opening < 2; ++opening) {
                QWidget *opened = nullptr;
                QPoint offset;
                // The handler runs during the click below, while opened and offset still exist, so
                // it may hold references to them.
                tolvenar::test::expectModal([&opened, &offset, main](QWidget *dialog) {
                    opened = dialog;
                    offset = dialog->frameGeometry().center() - main->frameGeometry().center();
                    dialog->close();
                });
                click(expected == &propos ? "Image7" : "Image3");
                // Only the handler sets opened, so a click that opened nothing leaves it null and
                // fails here.
                QCOMPARE(opened, expected);
                QVERIFY2(offset.manhattanLength() <= 2,
                         qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
                QVERIFY(!expected->isVisible());
                QVERIFY(expected->windowFlags() & Qt::FramelessWindowHint);
            }
        }
        // Both windows end with this function, before cleanup closes the form, so the form must
        // let go of them first.
        m_form->setReferenceWindows(nullptr, nullptr);
    }

    void exportProposesTheShownPagesReport_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("prefix");
        // Pages 0 and 1 share the report on corrected values and so its prefix; page 2 has the
        // other report.
        QTest::newRow("CORRECTED1") << 0 << "Intervalle QT corrigé_";
        QTest::newRow("CORRECTED2") << 1 << "Intervalle QT corrigé_";
        QTest::newRow("PREDICTED") << 2 << "Intervalle QT théorique_";
    }

    void exportProposesTheShownPagesReport()
    {
        QFETCH(int, page);
        QFETCH(QString, prefix);
        TForm1 *form = m_form.get();
        // The reports fetch their values by field name through this function, which holds a plain
        // pointer to the form and so must not be called once the form is gone.
        auto fields = [form](const QString &name) { return form->fieldText(name); };
        reports::TQuickReportImage corrected(fields);
        reports::TQuickReportImageBis predicted(fields);
        m_form->setReports(&corrected, &predicted);
        for (int i = 0; i < page; ++i)
            click("Image11");
        QString proposed;
        tolvenar::test::expectModal([&proposed](QWidget *dialog) {
            // With any other kind of dialog, proposed stays empty and the comparison of the prefix
            // fails. The dialog is still rejected, so that the click can return.
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (files != nullptr)
                proposed = files->selectedFiles().value(0);
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject(); // cancelled: nothing written, no notice
        });
        click("Image6");
        QCOMPARE(QFileInfo(proposed).fileName().left(prefix.size()), prefix);
        // The dated name, with the extension of the file type the dialog shows.
        QVERIFY2(
            QFileInfo(proposed).fileName().startsWith(ui::ExportCommand::proposedFileName(prefix)),
            qPrintable(proposed));
        // The reports are locals too, and the form outlives them.
        m_form->setReports(nullptr, nullptr);
    }

    void helpOpensIndexAndContextZero()
    {
        click("Image5");
        ui::HelpViewer *viewer = m_form->helpViewer();
        QVERIFY(viewer != nullptr);
        QVERIFY(viewer->isVisible());
        const QString index = resources::helpIndexPath();
        // Either outcome passes, the index page or the text for a missing file, so the test does
        // not need the help files to be there.
        const bool shown =
            viewer->browser()->source() == QUrl::fromLocalFile(index) ||
            viewer->browser()->toPlainText() == ui::HelpViewer::missingFileText(index);
        QVERIFY2(shown, qPrintable(viewer->browser()->toPlainText()));

        // Hidden again, so that its visibility tells which of the next two keys opened it.
        viewer->hide();
        QApplication::setActiveWindow(m_form.get());
        // F1 with a modifier is not the help key.
        QTest::keyClick(m_form.get(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(!viewer->isVisible());
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QVERIFY(viewer->isVisible());
        const QString topic = resources::helpContextPath(0);
        const QUrl source = viewer->browser()->source();
        // A topic path may end in '#' and an anchor. Only the part before it is compared, since
        // toLocalFile gives the file without the anchor.
        const bool topicShown = source.toLocalFile() == topic.section(QLatin1Char('#'), 0, 0) ||
                                viewer->browser()->toPlainText().startsWith(
                                    QStringLiteral("Impossible d'ouvrir le fichier d'aide"));
        QVERIFY2(topicShown, qPrintable(source.toString()));

        // The help window goes with the main window.
        QPointer<ui::HelpViewer> guard(viewer);
        // The guard turns null when the viewer is destroyed, which shows that it went with the
        // form. The plain viewer pointer must not be used from here on, and cleanup finds the form
        // already gone.
        m_form.reset();
        QVERIFY(guard.isNull());
    }
};

TOLVENAR_GUI_TEST_MAIN(TestPrincipalCommands)
#include "tst_PrincipalCommands.moc"
