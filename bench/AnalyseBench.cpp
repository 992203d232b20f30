// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window: opening it from the main window (the first time with
// its library loaded, then again in a fresh main window), and one input
// change with the window open, charts and tables redrawn.
//
//   build/bench/bench_analyse [--benchmark_repetitions=5]
// Runs offscreen unless QT_QPA_PLATFORM is set. The settings are read from
// and written to a temporary folder, never the user's.

#include "MouseFrames.h"
#include "ui/Application.h"
#include "ui/Principal.h"
#include "ui/analyse/AnalyseHook.h"
#include "ui/widgets/SpinEditInteger.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using namespace tolvenar;

// F2's work: build the window (library loaded on first use), show it and
// paint it once, the main window already up.
void openAndPaint(ui::TForm1 &form)
{
    form.analyse()->open(QStringLiteral("EDITBAZETT"));
    QWidget *w = form.analyse()->view()->window();
    QCoreApplication::processEvents();
    w->repaint();
}

// The very first opening in this process: the library is loaded here.
void BM_OpenAnalyseFirstTime(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ui::TForm1 form(',');
        form.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        openAndPaint(form);
    }
}
BENCHMARK(BM_OpenAnalyseFirstTime)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// Later openings: a fresh window each time, the library already in memory.
void BM_OpenAnalyse(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<ui::TForm1>(',');
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        openAndPaint(*form);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAnalyse)->Unit(benchmark::kMillisecond);

// Delivers what an input change sets off: the posted events, the charts'
// scene updates and the repaints of what changed (three turns of the event
// loop; the update loop below checks that a fourth finds nothing to paint).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One input change with the window open, from the spin edit's new value to
// the screen: the recalculation, the window's refresh (data, both charts,
// both tables) and the repaints Qt does for what changed, as in the program
// (not a forced repaint of the whole window). The charts must be painted at
// every change, and nothing may be left to paint once it is timed.
void BM_AnalyseUpdate(benchmark::State &state, const char *input, int a, int b)
{
    ui::TForm1 form(',');
    form.show();
    openAndPaint(form);
    QWidget *w = form.analyse()->view()->window();
    bench::PaintCounter charts;
    bench::PaintCounter late;
    for (const char *name : {"ChartCorriges", "ChartTheoriques"})
        w->findChild<QAbstractScrollArea *>(QLatin1String(name))
            ->viewport()
            ->installEventFilter(&charts);
    for (QWidget *part : w->findChildren<QWidget *>())
        part->installEventFilter(&late);
    QWidget *control = form.client()->findChild<QWidget *>(QLatin1String(input));
    auto *spin = qobject_cast<ui::SpinEditInteger *>(control);
    auto *combo = qobject_cast<QComboBox *>(control);
    if (spin == nullptr && combo == nullptr) {
        state.SkipWithError("no such input");
        return;
    }
    if (spin != nullptr)
        spin->setValue(a);
    else
        combo->setCurrentIndex(a);
    settle();
    int value = a;
    for (auto _ : state) {
        value = value == a ? b : a;
        if (spin != nullptr)
            spin->setValue(value);
        else
            combo->setCurrentIndex(value);
        settle();
        state.PauseTiming();
        late.paints = 0;
        QCoreApplication::processEvents();
        if (late.paints != 0)
            state.SkipWithError("paints were left after the timed part");
        state.ResumeTiming();
    }
    // Both charts at every change.
    if (charts.paints < 2 * state.iterations())
        state.SkipWithError("the charts were not repainted at every change");
}

// A step of the heart rate; of the rate within the wider span the rate axis
// takes past 140 beats/min (40 to 260); of QT max.
BENCHMARK_CAPTURE(BM_AnalyseUpdate, rate, "EDITFREQUENCE", 60, 61)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseUpdate, high_rate, "EDITFREQUENCE", 160, 161)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseUpdate, qt_max, "EDITMAXIMAL", 400, 401)->Unit(benchmark::kMillisecond);
// A rate change into the next span of the rate axis (130 to 145 beats/min
// widens it to 40–260): both charts laid out again, the curves recomputed.
BENCHMARK_CAPTURE(BM_AnalyseUpdate, new_span, "EDITFREQUENCE", 130, 145)
    ->Unit(benchmark::kMillisecond);
// Another sex (masculin, féminin): the thresholds and the sex-dependent
// curves are drawn again.
BENCHMARK_CAPTURE(BM_AnalyseUpdate, sex, "COMBOSEX", 0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvenar::ui::Application app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
