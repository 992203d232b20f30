// SPDX-License-Identifier: GPL-3.0-or-later
// One export through the real main window: its export icon's handler, the
// shown page choosing the template and the prefix, and its notice.

#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "tests/support/GuiTest.h"
#include "ui/Principal.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

using namespace tolvenar;

// Builds a real main window with both reports, moves to the page of the predicted interval and
// exports from there. Two queued answers handle the save dialog and the notice; the test then
// compares the texts they recorded and the CSV written with the window's own fields.
class ExportFromMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void predictedPageExportsThePredictedReport()
    {
        QTemporaryDir dir;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        ui::TForm1 form('.');
        const auto fields = [&form](const QString &name) { return form.fieldText(name); };
        reports::TQuickReportImage corrected(fields);
        reports::TQuickReportImageBis predicted(fields);
        form.setReports(&corrected, &predicted);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Two steps lead from the start page to page 2, whose export must use the predicted
        // report.
        form.Image11Click();
        form.Image11Click();
        QCOMPARE(form.pageIndex(), 2);

        const QString path = dir.filePath(QStringLiteral("théorique.csv"));
        QString proposed;
        QPoint dialogAt;
        // Both answers are queued before Image6Click(), which opens the dialogs. This one leaves
        // the type alone, as the path already ends in ".csv".
        test::expectModal([&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialogFICHIERS"));
            dialogAt = dialog->frameGeometry().topLeft();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Read before the path replaces it, since the proposed name shows which prefix the
            // page selected.
            proposed = name->text();
            name->setText(path);
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
        });
        QString notice;
        test::expectModal([&](QWidget *widget) {
            // If another kind of dialog came up, the notice would stay empty and the comparison
            // below would fail.
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                notice = box->text();
            test::clickDialogButton(widget, QStringLiteral("OK"));
        });
        form.Image6Click();

        QCOMPARE(proposed, QStringLiteral("Intervalle QT théorique_") +
                               QDate::currentDate().toString(QStringLiteral("dd MM yyyy")));
        QCOMPARE(dialogAt, form.frameGeometry().topLeft() + QPoint(146, 136));
        QCOMPARE(notice, QStringLiteral("Le fichier théorique.csv a bien été créé !         "));

        // The start-up inputs, read from the window's own fields.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        // The heading identifies the predicted report; the corrected one would also be a valid
        // CSV.
        QVERIFY(csv.startsWith(QStringLiteral("Evaluer l' intervalle QT théorique\r\n")));
        QVERIFY(csv.contains(QStringLiteral("Sexe,Masculin\r\n")));
        QVERIFY(csv.contains(QStringLiteral("Fréquence cardiaque,60 bats/min\r\n")));
        // The expected figure is taken from the window's field and not written here, so the test
        // checks that the file agrees with the screen, not that the formula is right.
        QVERIFY(csv.contains(QStringLiteral("Formule de SHIPLEY,") +
                             form.fieldText(QStringLiteral("EditSHIPLEY2")) +
                             QStringLiteral(" ms\r\n")));
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

TOLVENAR_GUI_TEST_MAIN(ExportFromMainWindow)
#include "tst_ExportFromMainWindow.moc"
