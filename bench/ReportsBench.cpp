// SPDX-License-Identifier: GPL-3.0-or-later
// One generation + export of the corrected-QT report for each file type, and
// one print job handed to the default printer. Run the print case against a
// private scheduler: tests/reports/with_cupsd.sh build/bench/bench_reports

#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/Printing.h"
#include "resources/Fonts.h"

#include <QGuiApplication>
#include <QHash>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tolvenar;

namespace {

// The hash is built on the first call and kept for the whole run, so later calls cost only the
// lookup.
const QHash<QString, QString> &fields()
{
    static const QHash<QString, QString> f = [] {
        QHash<QString, QString> h;
        h[QStringLiteral("COMBOSEX")] = QStringLiteral("Féminin");
        h[QStringLiteral("EDITFREQUENCE")] = QStringLiteral("75");
        // The inputs agree with each other: 60000 / 75 = 800 ms, and 420 - 380 = 40 for the
        // dispersion below.
        h[QStringLiteral("EDITINTERVALLE")] = QStringLiteral("800");
        h[QStringLiteral("EDITMAXIMAL")] = QStringLiteral("420");
        h[QStringLiteral("EditMINIMAL")] = QStringLiteral("380");
        h[QStringLiteral("EditDISPERSION")] = QStringLiteral("40");
        return h;
    }();
    return f;
}

QString fieldText(const QString &name)
{
    // Keys match by exact case, and a name not in the table reads "450", so "EDITBAZETT" still
    // gets a value.
    return fields().value(name, QStringLiteral("450"));
}

// Indexed by export type number, so 4 gives "pdf"; slot 0 is a filler because the types run from
// 1.
const char *const kTypeNames[] = {"", "csv", "doc", "html", "pdf", "rtf", "txt", "xls", "xml"};

void BM_Export(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    state.SetLabel(kTypeNames[type]);
    QTemporaryDir dir;
    reports::TQuickReportImage report(&fieldText);
    const QString path = dir.filePath(QStringLiteral("report.") + QLatin1String(kTypeNames[type]));
    for (auto _ : state) {
        const auto filter = reports::createExportFilter(type, path);
        reports::ExportToFilter(report, *filter);
    }
}
// DenseRange includes both ends, so kTypeNames needs an entry at index kExportTypeCount too.
BENCHMARK(BM_Export)->DenseRange(1, reports::kExportTypeCount)->Unit(benchmark::kMillisecond);

void BM_PrintSpool(benchmark::State &state)
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // SkipWithError only marks the run as failed; the return is what leaves the function
        // before printing.
        state.SkipWithError("no default printer (run through tests/reports/with_cupsd.sh)");
        return;
    }
    reports::TQuickReportImage report(&fieldText);
    for (auto _ : state)
        reports::Print(report);
}
BENCHMARK(BM_PrintSpool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable must be
    // set first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    resources::installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
