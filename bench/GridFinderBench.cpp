// SPDX-License-Identifier: GPL-3.0-or-later
// The grid found on an A4 sheet scanned at 300 dpi (3508 x 2480 pixels, the
// pydicom 12-lead ECG printed by the tests' renderer, turned by 2 degrees and
// JPEG-compressed), on one core; at 150 and 600 dpi beside it. And a vector
// PDF page rendered at 300 dpi.

#include "ecg/GridFinder.h"
#include "tracing/PaperRenderer.h"
#include "ui/tracing/PictureLoader.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const tolvenar::test::Waveform &Recording()
{
    static const tolvenar::test::Waveform waveform = [] {
        QString problem;
        auto loaded = tolvenar::test::LoadDicomWaveform(problem);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            std::abort();
        }
        return *loaded;
    }();
    return waveform;
}

const QImage &Scan(int dpi)
{
    static std::map<int, QImage> scans;
    auto found = scans.find(dpi);
    if (found == scans.end()) {
        const tolvenar::test::EcgSheet sheet(
            Recording(), tolvenar::test::PaperLookNamed(QStringLiteral("pink")));
        QTransform mmToPixel;
        tolvenar::test::Shot shot{double(dpi), 2.0, 0.2, 85, 0, {}};
        found = scans.emplace(dpi, tolvenar::test::Photograph(sheet, shot, mmToPixel)).first;
    }
    return found->second;
}

void BM_FindGrid(benchmark::State &state)
{
    const QImage &scan = Scan(int(state.range(0)));
    const tolvenar::ecg::RgbPicture view{scan.width(), scan.height(), scan.bytesPerLine(),
                                         scan.constBits()};
    for (auto _ : state) {
        const auto grid = tolvenar::ecg::FindGrid(view);
        if (grid.status != tolvenar::ecg::GridStatus::Found)
            state.SkipWithError("no grid found");
        benchmark::DoNotOptimize(grid);
    }
    state.counters["megapixels"] = scan.width() * double(scan.height()) / 1e6;
}
BENCHMARK(BM_FindGrid)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// The sheet as its electrocardiograph's vector PDF, opened and its page
// rendered by poppler at 300 dpi as --grille does, and coarser for a first look.
void BM_LoadPdfPage(benchmark::State &state)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    const tolvenar::test::EcgSheet sheet(Recording(),
                                         tolvenar::test::PaperLookNamed(QStringLiteral("red")));
    if (!tolvenar::test::WritePdf(sheet, path)) {
        state.SkipWithError("PDF not written");
        return;
    }
    for (auto _ : state) {
        const auto page = tolvenar::ui::LoadPicture(path, 1, double(state.range(0)));
        if (page.problem != tolvenar::ui::PictureProblem::None)
            state.SkipWithError("page not rendered");
        benchmark::DoNotOptimize(page.image.constBits());
    }
}
BENCHMARK(BM_LoadPdfPage)->Arg(100)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
