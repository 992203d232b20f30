// The analysis window: opening it from the main window (the first time with
// its library loaded, then again in a fresh main window), and one input
// change with the window open, charts and tables redrawn.
//
//   build/bench/bench_analyse [--benchmark_repetitions=5]
// Runs offscreen unless QT_QPA_PLATFORM is set. The settings are read from
// and written to a temporary folder, never the user's.

#include "ui/AnalyseHook.h"
#include "ui/Application.h"
#include "ui/Principal.h"
#include "ui/widgets/SpinEditInteger.h"

#include <benchmark/benchmark.h>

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

// One input change with the window open: the recalculation, the window's
// refresh (data, both charts, both tables) and its repaint.
void BM_AnalyseUpdate(benchmark::State &state)
{
    ui::TForm1 form(',');
    form.show();
    openAndPaint(form);
    QWidget *w = form.analyse()->view()->window();
    auto *rate = form.client()->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"));
    int value = 60;
    for (auto _ : state) {
        value = value == 60 ? 61 : 60;
        rate->setValue(value);
        QCoreApplication::processEvents();
        w->repaint();
    }
}
BENCHMARK(BM_AnalyseUpdate)->Unit(benchmark::kMillisecond);

// The same change across the predicted curves' range edge (130 to 145
// beats/min widens it), so the curves are recomputed too.
void BM_AnalyseUpdateNewRange(benchmark::State &state)
{
    ui::TForm1 form(',');
    form.show();
    openAndPaint(form);
    QWidget *w = form.analyse()->view()->window();
    auto *rate = form.client()->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"));
    int value = 130;
    for (auto _ : state) {
        value = value == 130 ? 145 : 130;
        rate->setValue(value);
        QCoreApplication::processEvents();
        w->repaint();
    }
}
BENCHMARK(BM_AnalyseUpdateNewRange)->Unit(benchmark::kMillisecond);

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
