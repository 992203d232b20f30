// SPDX-License-Identifier: GPL-3.0-or-later
// A real print: the report goes to the default queue of a private CUPS
// scheduler (tests/reports/with_cupsd.sh) whose generic PDF driver writes the
// job to a file, read back with poppler.

#include "ReportFixture.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/Printing.h"
#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

using namespace tolvenar;

namespace {

using test::cupsAdmin;
using test::readFile;
using test::runTool;

// The jobs not yet completed, as lpstat lists them.
QString jobs()
{
    return QString::fromUtf8(runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")})).trimmed();
}

constexpr qreal kPointsPerMm = 72.0 / 25.4;

} // namespace

class Print : public QObject
{
    Q_OBJECT

private:
    QString m_output = qEnvironmentVariable("TOLVENAR_TEST_PRINT_OUTPUT");
    QString m_pageLog = qEnvironmentVariable("TOLVENAR_TEST_PAGE_LOG");

private slots:
    void initTestCase()
    {
        QVERIFY2(!m_output.isEmpty() && !m_pageLog.isEmpty(),
                 "run through tests/reports/with_cupsd.sh");
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("TolvenarPDF"));
    }

    void printsOneA4PageToTheDefaultQueue()
    {
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380));
        reports::TQuickReportImage report(test::sourceOf(fields));
        reports::Print(report);

        // The job is done once the scheduler logged its page and the file is a whole PDF.
        int infoStatus = -1;
        const QByteArray info = test::waitForPrintedPdf(m_pageLog, m_output, &infoStatus);
        QCOMPARE(infoStatus, 0);

        // One job, named after the report title.
        const QString log = QString::fromUtf8(readFile(m_pageLog));
        QCOMPARE(log.count(QStringLiteral("TolvenarPDF|")), 1);
        QVERIFY2(log.contains(QStringLiteral("| Aperçu avant impression|")), qPrintable(log));
        // The scheduler's total for the job: one sheet, one copy.
        QVERIFY2(log.contains(QStringLiteral("|total|1\"")) ||
                     log.contains(QStringLiteral("|total|1\n")),
                 qPrintable(log));

        const QString infoText = QString::fromUtf8(info);
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(infoText).hasMatch(),
                 qPrintable(infoText));
        QVERIFY2(
            QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))
                .match(infoText)
                .hasMatch(),
            qPrintable(infoText));

        const QString printed = QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {m_output, QStringLiteral("-")}));
        for (const char *text : {"Evaluer l' intervalle QT corrigé", "Féminin", "75 bats/min",
                                 "Fréquence cardiaque", "Formule de KOVACS", "450 ms", "445 ms"})
            QVERIFY2(printed.contains(QString::fromUtf8(text)), text);

        // "Sexe" starts 10 mm + 25.40 mm from the left edge and 10 mm + 39.95 mm from the top.
        const QString words = QString::fromUtf8(runTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_output, QStringLiteral("-")}));
        const QRegularExpressionMatch sexe =
            QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Sexe<"))
                .match(words);
        QVERIFY2(sexe.hasMatch(), qPrintable(words.left(2000)));
        QVERIFY(qAbs(sexe.captured(1).toDouble() - 35.40 * kPointsPerMm) < 1.5);
        QVERIFY(qAbs(sexe.captured(2).toDouble() - 49.95 * kPointsPerMm) < 2.0);

        // Printing and exporting the same report give the same page.
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("r.pdf"));
        reports::ExportToFilter(report, reports::TQRPDFDocumentFilter(exported));
        QCOMPARE(QString::fromUtf8(
                     runTool(QStringLiteral("pdftotext"), {exported, QStringLiteral("-")})),
                 printed);
    }

    // The queue refuses jobs: the job would vanish, so the print says so.
    void rejectingQueueRaisesTheError()
    {
        QVERIFY(cupsAdmin(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("TolvenarPDF")}));
        const QString before = QString::fromUtf8(readFile(m_pageLog));
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Masculin"), 60, 400, 400));
        reports::TQuickReportImage report(test::sourceOf(fields));
        QString error;
        try {
            reports::Print(report);
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY(cupsAdmin(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("TolvenarPDF")}));
        QCOMPARE(error, QStringLiteral("Impossible d'imprimer sur l'imprimante TolvenarPDF : "
                                       "elle n'accepte pas de travaux"));
        QCOMPARE(jobs(), QString());
        QTest::qWait(500);
        QCOMPARE(QString::fromUtf8(readFile(m_pageLog)), before);
    }

    // A stopped queue keeps the job and prints it once started again: no error.
    void stoppedQueueHoldsTheJob()
    {
        QVERIFY(
            cupsAdmin(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("TolvenarPDF")}));
        const int printed =
            QString::fromUtf8(readFile(m_pageLog)).count(QStringLiteral("TolvenarPDF|"));
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Masculin"), 60, 400, 400));
        reports::TQuickReportImage report(test::sourceOf(fields));
        reports::Print(report); // must not throw
        QVERIFY2(jobs().contains(QStringLiteral("TolvenarPDF-")), qPrintable(jobs()));
        QVERIFY(cupsAdmin(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("TolvenarPDF")}));
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromUtf8(readFile(m_pageLog)).count(QStringLiteral("TolvenarPDF|")),
            printed + 1, 60000);
    }

    // Printers, but none is the default: the user is told, nothing is printed.
    void noDefaultPrinterIsReported()
    {
        const QString ppd =
            QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
        QVERIFY(cupsAdmin(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), QStringLiteral("Other"), QStringLiteral("-E"),
                           QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
                           QStringLiteral("-P"), ppd}));
        QVERIFY(cupsAdmin(QStringLiteral("lpadmin"),
                          {QStringLiteral("-x"), QStringLiteral("TolvenarPDF")}));
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        QCOMPARE(QPrinterInfo::availablePrinterNames(), QStringList{QStringLiteral("Other")});
        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Masculin"), 60, 400, 400));
        reports::TQuickReportImage report(test::sourceOf(fields));
        QString error;
        try {
            reports::Print(report);
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.startsWith(QStringLiteral("Aucune imprimante par défaut n'est définie")),
                 qPrintable(error));
        QCOMPARE(jobs(), QString());
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

TOLVENAR_GUI_TEST_MAIN(Print)
#include "tst_Print.moc"
