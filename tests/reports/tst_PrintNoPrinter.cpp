// SPDX-License-Identifier: GPL-3.0-or-later
// Printing with no printer installed does nothing and shows nothing. Runs
// against a private scheduler without any queue (with_cupsd.sh --no-queue),
// whose log proves no job arrived.

#include "ReportFixture.h"
#include "reports/Impression.h"
#include "reports/Printing.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>

using namespace tolvenar;

class PrintNoPrinter : public QObject
{
    Q_OBJECT

private slots:
    void printDoesNothing()
    {
        const QString output = qEnvironmentVariable("TOLVENAR_TEST_PRINT_OUTPUT");
        const QString pageLog = qEnvironmentVariable("TOLVENAR_TEST_PAGE_LOG");
        QVERIFY2(!output.isEmpty(), "run through tests/reports/with_cupsd.sh");
        QVERIFY(QPrinterInfo::availablePrinters().isEmpty());

        auto fields = std::make_shared<test::FieldTexts>(
            test::fieldTexts(QStringLiteral("Masculin"), 60, 400, 400));
        reports::TQuickReportImage report(test::sourceOf(fields));
        int calls = 0;
        const auto handler = report.OnNeedData;
        report.OnNeedData = [&](QObject *sender, bool &MoreData) {
            ++calls;
            handler(sender, MoreData);
        };
        reports::Print(report); // must neither throw nor open anything
        QTest::qWait(1500);

        QCOMPARE(calls, 0); // not even generated
        QVERIFY(!QFileInfo::exists(output));
        QFile log(pageLog);
        QVERIFY(!log.exists() || log.size() == 0);
    }

    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }
};

TOLVENAR_GUI_TEST_MAIN(PrintNoPrinter)
#include "tst_PrintNoPrinter.moc"
