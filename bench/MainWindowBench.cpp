// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first paint of the main window, against a bare Qt window of
// the same size measured in the same run (each a fresh process: see
// StartupProbe.cpp and BareWindowProbe.cpp, a program of Qt alone), and one recalculation with the
// 40 field updates. The start-up time runs from the launch to the end of the first frame, read from
// the steady clock by the probe; the counter to_exit_ms adds the exit.
//
//   build/bench/bench_mainwindow [--benchmark_repetitions=5]
// Runs offscreen unless QT_QPA_PLATFORM is set.

#include "ui/Application.h"
#include "ui/Principal.h"
#include "ui/widgets/SpinEditInteger.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <charconv>
#include <chrono>

namespace {

// Runs the start-up probe `name`, beside this program, to its first paint and exit.
void runProbe(benchmark::State &state, const char *name, const char *mode)
{
    using Clock = std::chrono::steady_clock;
    const QString probe =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(name);
    double toExit = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const Clock::time_point launch = Clock::now();
        process.start(probe, {QString::fromLatin1(mode)});
        const bool finished = process.waitForFinished(30000);
        const Clock::time_point exited = Clock::now();
        const QByteArray out = process.readAllStandardOutput().trimmed();
        long long painted = 0;
        if (!finished || process.exitCode() != 0 ||
            std::from_chars(out.constData(), out.constData() + out.size(), painted).ec !=
                std::errc()) {
            state.SkipWithError("the start-up probe failed");
            return;
        }
        const auto launched =
            std::chrono::duration_cast<std::chrono::nanoseconds>(launch.time_since_epoch()).count();
        state.SetIterationTime(double(painted - launched) * 1e-9);
        toExit += std::chrono::duration<double, std::milli>(exited - launch).count();
    }
    state.counters["to_exit_ms"] = benchmark::Counter(toExit, benchmark::Counter::kAvgIterations);
}

// Process start to the first paint of an empty Qt window, then exit.
void BM_StartupBareWindow(benchmark::State &state)
{
    runProbe(state, "bench_bare_window_probe", "bare");
}
BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// Process start to the first paint of the main window, the five windows built.
void BM_StartupMainWindow(benchmark::State &state)
{
    runProbe(state, "bench_startup_probe", "main");
}
BENCHMARK(BM_StartupMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// One input change: the spin edit's text, XiButton5Click, the 40 fields.
void BM_Recalculation(benchmark::State &state)
{
    using namespace tolvenar;
    ui::TForm1 form(',');
    form.show();
    QCoreApplication::processEvents();
    auto *rate = form.client()->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"));
    int value = 60;
    for (auto _ : state) {
        value = value == 60 ? 61 : 60;
        rate->setValue(value);
        benchmark::DoNotOptimize(value);
    }
    if (form.fieldText(QStringLiteral("EDITINTERVALLE")).isEmpty())
        state.SkipWithError("the fields were not written");
}
BENCHMARK(BM_Recalculation)->Unit(benchmark::kMicrosecond);

// The same change followed by the repaint of the whole window it leads to:
// the fields lay their texts out when painted.
void BM_RecalculationAndRepaint(benchmark::State &state)
{
    using namespace tolvenar;
    ui::TForm1 form(',');
    form.show();
    QCoreApplication::processEvents();
    auto *rate = form.client()->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"));
    int value = 60;
    for (auto _ : state) {
        value = value == 60 ? 61 : 60;
        rate->setValue(value);
        form.repaint();
    }
}
BENCHMARK(BM_RecalculationAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
