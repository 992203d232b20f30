// SPDX-License-Identifier: GPL-3.0-or-later
// "Mesure sur le tracé" on a picture: an A4 sheet of the real recording that
// python3-pydicom ships, drawn by the tests' renderer and "scanned" at 300 dpi
// (3508 × 2480, turned 2°): one frame of a caliper leg's drag (the mouse move
// delivered as the window system does, the measures refreshed, the paper
// painted by a real paint event), and the same sheet as a vector PDF opened
// (page rendered at 80 dpi, grid found, window shown and painted; the page
// at 300 dpi follows from a thread of its own, untimed).
//
//   build/bench/bench_picture_window [--benchmark_repetitions=5]
// Runs offscreen unless QT_QPA_PLATFORM is set.

#include "tracing/PaperRenderer.h"
#include "ui/Application.h"
#include "ui/tracing/PaperView.h"
#include "ui/tracing/PictureFile.h"
#include "ui/tracing/PictureSource.h"
#include "ui/tracing/TracingWindow.h"

#include "MouseFrames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace {

using namespace tolvenar;
using ui::tracing::PaperView;
using ui::tracing::TracingWindow;

struct Sheet
{
    std::optional<test::Waveform> waveform;
    std::unique_ptr<test::EcgSheet> sheet;
    QImage scan;
    QTemporaryDir dir;
    QString pdf;
};

Sheet &sheet()
{
    static Sheet s = [] {
        Sheet made;
        QString problem;
        made.waveform = test::LoadDicomWaveform(problem);
        if (!made.waveform)
            return made;
        made.sheet = std::make_unique<test::EcgSheet>(*made.waveform, test::PaperLookNamed("pink"));
        test::Shot shot;
        shot.dpi = 300;
        shot.rotationDegrees = 2;
        QTransform mmToPixel;
        made.scan = test::Photograph(*made.sheet, shot, mmToPixel);
        made.pdf = made.dir.filePath(QStringLiteral("ecg.pdf"));
        if (!test::WritePdf(*made.sheet, made.pdf))
            made.pdf.clear();
        return made;
    }();
    return s;
}

// Argument: zoom in %. The leg swings 2 mm, so that each move changes what is drawn.
void BM_PictureCaliperFrame(benchmark::State &state)
{
    if (sheet().scan.isNull()) {
        state.SkipWithError("no picture: python3-pydicom's recording is missing");
        return;
    }
    QString note;
    auto source = ui::tracing::pictureSourceOf(sheet().scan, note);
    TracingWindow w{ui::tracing::TracingHost{}, ui::tracing::FileOpener{}};
    w.paper()->setZoom(static_cast<double>(state.range(0)) / 100.0);
    w.setSource(std::move(source), QStringLiteral("scan"));
    w.show();
    QCoreApplication::processEvents();
    PaperView *paper = w.paper();
    // A caliper in the part of the paper the window shows.
    const QPointF visible = paper->visibleRegion().boundingRect().center();
    const QPointF mm = paper->toMm(visible);
    paper->addCaliper({mm.x() - 20, mm.x(), mm.y()});
    const QPointF from = paper->toPx(mm).toPoint();
    const double swing = paper->toPx(QPointF(2, 0)).x();
    bench::timeDragFrames(state, paper, from, swing);
}
BENCHMARK(BM_PictureCaliperFrame)->Arg(100)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// The PDF page read, rendered, its grid found, the window shown and painted.
void BM_PdfPageShown(benchmark::State &state)
{
    if (sheet().pdf.isEmpty()) {
        state.SkipWithError("no PDF: python3-pydicom's recording is missing");
        return;
    }
    for (auto _ : state) {
        auto w = std::make_unique<TracingWindow>(ui::tracing::TracingHost{},
                                                 ui::tracing::openTracingOrPicture);
        if (!w->openFile(sheet().pdf)) {
            state.SkipWithError("the PDF did not open");
            return;
        }
        w->show();
        QCoreApplication::processEvents();
        w->repaint();
        state.PauseTiming();
        // The full rendering, in its own thread, is not part of the page shown.
        QThreadPool::globalInstance()->waitForDone();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdfPageShown)->Unit(benchmark::kMillisecond);

} // namespace
