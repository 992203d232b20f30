// SPDX-License-Identifier: GPL-3.0-or-later
// "Mesure sur le tracé" with a 10 s 12-lead recording at 1000 Hz: the window
// opened and drawn, then one frame of a drag, a mark or a caliper leg: the
// mouse move delivered as the window system does, the measures refreshed and
// the paper painted by a real paint event.
//
//   build/bench/bench_tracing [--benchmark_repetitions=5]
// Runs offscreen unless QT_QPA_PLATFORM is set. The recording is made (the
// waves of tests/support/SyntheticEcg.h) and delineated by the program's own
// delineator, outside the timed part.

#include "tests/support/SyntheticEcg.h"
#include "ui/Application.h"
#include "ui/tracing/PaperView.h"
#include "ui/tracing/RecordingSource.h"
#include "ui/tracing/TracingWindow.h"

#include "MouseFrames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>

namespace {

using namespace tolvenar;
using ui::tracing::MarkSpot;
using ui::tracing::PaperView;
using ui::tracing::RecordingSource;
using ui::tracing::TracingWindow;

std::unique_ptr<RecordingSource> recording()
{
    test::SyntheticEcg e = test::makeSyntheticEcg(72, 10, 1000);
    ecg::Delineation d = ecg::Delineate(e.recording);
    return std::make_unique<RecordingSource>(std::move(e.recording), std::move(d));
}

// The window made, given the recording, shown and painted once.
void BM_OpenWindow(benchmark::State &state)
{
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<RecordingSource> source = recording();
        state.ResumeTiming();
        auto w =
            std::make_unique<TracingWindow>(ui::tracing::TracingHost{}, ui::tracing::FileOpener{});
        w->paper()->setZoom(zoom);
        w->setSource(std::move(source), QStringLiteral("synthétique"));
        w->show();
        QCoreApplication::processEvents();
        w->repaint();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// What one frame of a drag costs. `mark`: a T end on its median beat, else
// the second leg of a caliper across the strip. The drag swings between two
// places 2 mm apart, so that each move changes what is drawn.
void BM_DragFrame(benchmark::State &state, bool mark)
{
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    TracingWindow w{ui::tracing::TracingHost{}, ui::tracing::FileOpener{}};
    // The window as it opens, or filling a full HD screen.
    if (state.range(1) != 0)
        w.resize(1920, 1080);
    w.paper()->setZoom(zoom);
    w.setSource(recording(), QStringLiteral("synthétique"));
    w.show();
    QCoreApplication::processEvents();
    PaperView *paper = w.paper();
    QPointF from;
    if (mark) {
        const int id = RecordingSource::markOf(8, MarkSpot::TEnd);
        MarkSpot found;
        for (const MarkSpot &s : paper->source()->markSpots(paper->scale())) {
            if (s.mark == id && (found.mark < 0 || s.topMm > found.topMm))
                found = s;
        }
        if (found.mark < 0) {
            state.SkipWithError("the delineator placed no T end in V3");
            return;
        }
        from = paper->toPx(QPointF(found.xMm, (found.topMm + found.bottomMm) / 2));
    } else {
        paper->addCaliper({30, 55, 2});
        from = paper->toPx(QPointF(55, 40));
    }
    from = from.toPoint();
    const double swing = paper->toPx(QPointF(2, 0)).x();
    bench::timeDragFrames(state, paper, from, swing);
    if (mark && paper->source()->leadRows()[8].manual == false)
        state.SkipWithError("the mark did not move");
}
// Arguments: zoom in %, and 1 for a full HD window.
BENCHMARK_CAPTURE(BM_DragFrame, mark, true)
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragFrame, caliper, false)
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
