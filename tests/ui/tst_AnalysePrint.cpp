// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis printed as one A4 page on the default queue of a private CUPS
// scheduler (tests/reports/with_cupsd.sh), read back with poppler.

#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"

#include "ui/Principal.h"
#include "ui/analyse/AnalyseHook.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

using namespace tolvenar;

namespace {

using test::cupsAdmin;
using test::readFile;
using test::runTool;

} // namespace

// The tests share one scheduler and one page log, and Qt Test runs the slots in the order they are
// declared. The two tests that expect no page on the queue look for its name in the whole log, so
// they must stay ahead of printsTheSheetOnOneA4Page, which leaves an entry there.
class TestAnalysePrint : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Both paths are read when the test object is built. An unset variable gives an empty string,
    // which initTestCase turns into a failure.
    QString m_output = qEnvironmentVariable("TOLVENAR_TEST_PRINT_OUTPUT");
    QString m_pageLog = qEnvironmentVariable("TOLVENAR_TEST_PAGE_LOG");

private slots:
    // When a check fails here, Qt Test skips the test functions, so no form is opened and no job
    // is sent.
    void initTestCase()
    {
        QVERIFY2(!m_output.isEmpty() && !m_pageLog.isEmpty(),
                 "run through tests/reports/with_cupsd.sh");
        // The jobs go to the default queue, so another default would receive real pages.
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("TolvenarPDF"));
        // This must come before the first form is built: settings kept per user then live in the
        // temporary folder, which goes away with the test object, and the user's own are neither
        // read nor changed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void answeringNoPrintsNothing()
    {
        ui::TForm1 form(',');
        form.show();
        form.analyse()->open();
        // The answer is registered before the click because the question is modal: click() comes
        // back only once the box has been closed.
        test::expectModal([](QWidget *d) { test::clickDialogButton(d, QStringLiteral("&Non")); });
        form.analyse()
            ->view()
            ->window()
            ->findChild<QPushButton *>(QStringLiteral("BoutonImprimer"))
            ->click();
        // A job that was never sent gives no signal to wait for. The pause leaves a wrongly sent
        // one time to reach the log; checked at once, the log could be empty just because the
        // scheduler had not finished.
        QTest::qWait(1500);
        QVERIFY(!readFile(m_pageLog).contains("TolvenarPDF"));
    }

    // A queue that refuses jobs would drop the page: the error box says so.
    void aRefusedJobIsReported()
    {
        // The queue stays the default and still exists, but takes no new jobs until cupsaccept is
        // run below.
        QVERIFY(cupsAdmin(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("TolvenarPDF")}));
        ui::TForm1 form(',');
        form.show();
        form.analyse()->open();
        test::expectModal([](QWidget *d) { test::clickDialogButton(d, QStringLiteral("&Oui")); });
        QString shown;
        // Second expected dialog, registered after the answer to the question because the error
        // box follows the "&Oui".
        test::expectModal([&shown](QWidget *box) {
            auto *error = qobject_cast<QMessageBox *>(box);
            // A failed check in this lambda leaves the lambda only, not the test. The text then
            // stays empty and the comparison after the click fails.
            QVERIFY(error != nullptr);
            shown = error->text();
            test::clickDialogButton(box, QStringLiteral("OK"));
        });
        form.analyse()
            ->view()
            ->window()
            ->findChild<QPushButton *>(QStringLiteral("BoutonImprimer"))
            ->click();
        // The queue is opened again before the text is compared: a failed comparison returns from
        // the function at once, and the queue would then refuse the job of
        // printsTheSheetOnOneA4Page as well.
        QVERIFY(cupsAdmin(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("TolvenarPDF")}));
        QCOMPARE(shown, QStringLiteral("Impossible d'imprimer sur l'imprimante TolvenarPDF : "
                                       "elle n'accepte pas de travaux."));
        QVERIFY(!readFile(m_pageLog).contains("TolvenarPDF"));
    }

    void printsTheSheetOnOneA4Page()
    {
        ui::TForm1 form(',');
        form.show();
        // Entry 1 is the one printed as "Féminin" in the checks below.
        form.client()->findChild<QComboBox *>(QStringLiteral("COMBOSEX"))->setCurrentIndex(1);
        // 75 beats a minute make an RR interval of 60000 / 75 = 800 ms, on which the corrected
        // values on the sheet depend.
        form.client()
            ->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"))
            ->setValue(75);
        form.client()
            ->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITMAXIMAL"))
            ->setValue(470);
        form.analyse()->open(QStringLiteral("EDITBAZETT"));
        // The text is compared with its trailing blanks, so trimming them in the program would
        // fail here.
        test::expectModal([](QWidget *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(),
                     QStringLiteral("Imprimer l'analyse de l'intervalle QT ?         "));
            test::clickDialogButton(d, QStringLiteral("&Oui"));
        });
        form.analyse()
            ->view()
            ->window()
            ->findChild<QPushButton *>(QStringLiteral("BoutonImprimer"))
            ->click();

        // Starts at a value that is not success, so a status that is never filled in cannot pass
        // for 0.
        int infoStatus = -1;
        const QByteArray info = test::waitForPrintedPdf(m_pageLog, m_output, &infoStatus);
        QCOMPARE(infoStatus, 0);
        const QString log = QString::fromUtf8(readFile(m_pageLog));
        // The count covers the whole log, so a second page or an entry left by an earlier test
        // fails it too.
        QCOMPARE(log.count(QStringLiteral("TolvenarPDF|")), 1);
        QVERIFY2(log.contains(QStringLiteral("| Analyse de l'intervalle QT|")), qPrintable(log));
        const QString infoText = QString::fromUtf8(info);
        // The line end is part of the pattern: without it "Pages: 12" would also match.
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(infoText).hasMatch(),
                 qPrintable(infoText));
        // A4 is 210 x 297 mm, about 595.28 x 841.89 points. The height may therefore read 841 or
        // 842, with or without decimals, depending on rounding.
        QVERIFY2(
            QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))
                .match(infoText)
                .hasMatch(),
            qPrintable(infoText));

        // The page carries the inputs, both charts and every row of the table,
        // as text: a widget rendered straight to a printer would be one picture.
        const QString text =
            QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), m_output, QStringLiteral("-")}));
        // These strings hold accents, so they are decoded as UTF-8 before the search. On failure
        // the message gives the missing string and then the whole page text.
        for (const char *expected :
             {"Analyse de l'intervalle QT", "Féminin", "75 bats/min", "QT max 470 ms",
              "QT corrigé des 27 formules", "QT théorique selon la fréquence cardiaque",
              "AHA/ACCF/HRS 2009", "Médiane", "Dispersion du QT"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
        // The 27 names of the corrected formulas. Each must stand between numbers, with a digit
        // before it and a whole number after it, and may carry a " *" mark, so a name that appears
        // without its figures does not count as a row.
        for (const char *name :
             {"BAZETT",      "FRIDERICIA",   "HODGES",   "KARJALAINEN", "RAUTAHARJU", "SAGIE",
              "TABO",        "VAN DE WATER", "ADAMS",    "LECOCQ",      "LJUNG",      "SARMA",
              "SCHLAMOWITZ", "SIMONSON",     "MALIK",    "BOUDOLAS",    "MAYEDA",     "KAWATAKI",
              "YOSHINAGA",   "ARROWOOD",     "RICKARDS", "KLINGFIELD",  "WOHLFART",   "COBOS",
              "KOVACS",      "LARSEN",       "TODT"})
            QVERIFY2(
                text.contains(QRegularExpression(QStringLiteral("\\d\\s+") + QLatin1String(name) +
                                                 QStringLiteral("( \\*)?\\s+\\d+\\s"))),
                qPrintable(QLatin1String(name) + QStringLiteral(" in:\n") + text));
        // The context above the sheet: the set, today's date, the version;
        // and the criteria line whole, to its last words.
        const QString flat = text.simplified();
        // The search runs on the simplified text, where line breaks and runs of blanks have become
        // single blanks, so a sentence wrapped on the page still matches. The 400 ms minimum is
        // not set by this test: it is what the form holds by itself.
        QVERIFY2(flat.contains(QStringLiteral("Féminin, 75 bats/min, QT max 470 ms, QT min 400 ms "
                                              "– critères AHA/ACCF/HRS 2009 – le ") +
                               QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(flat));
        QVERIFY2(flat.contains(QStringLiteral("Tolvenar ")), qPrintable(flat));
        QVERIFY2(flat.contains(QStringLiteral("divergent, revenir au tracé.")), qPrintable(flat));
        // Bazett's row with its value and class.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("BAZETT\\s+525\\s+allongé"))),
                 qPrintable(text));
    }
};

TOLVENAR_GUI_TEST_MAIN(TestAnalysePrint)
#include "tst_AnalysePrint.moc"
