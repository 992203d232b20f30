// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and delineating Debian's real 12-lead ECG (10 s at 1000 Hz, 12
// leads), on one core; and the summary the window recomputes on every drag.
//   build/bench/bench_ecg [--benchmark_repetitions=5]
// The file is python3-pydicom's; TOLVENAR_ECG_DICOM names another.

#include "ecg/Delineation.h"
#include "ecg/Reader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace tolvenar::ecg;

std::string RealRecordingPath()
{
    const char *path = std::getenv("TOLVENAR_ECG_DICOM");
    return path ? path : "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm";
}

void BM_ReadAndDelineate(benchmark::State &state)
{
    const std::string path = RealRecordingPath();
    for (auto _ : state) {
        ReadResult read = ReadRecording(path);
        if (!read) {
            state.SkipWithError("cannot read the real recording");
            return;
        }
        Delineation d = Delineate(read.recording);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ReadAndDelineate)->Unit(benchmark::kMillisecond);

void BM_Delineate(benchmark::State &state)
{
    ReadResult read = ReadRecording(RealRecordingPath());
    if (!read) {
        state.SkipWithError("cannot read the real recording");
        return;
    }
    for (auto _ : state) {
        Delineation d = Delineate(read.recording);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_Delineate)->Unit(benchmark::kMillisecond);

void BM_Summarise(benchmark::State &state)
{
    ReadResult read = ReadRecording(RealRecordingPath());
    if (!read) {
        state.SkipWithError("cannot read the real recording");
        return;
    }
    Delineation d = Delineate(read.recording);
    for (auto _ : state) {
        // As after a drag: one mark moved, then the numbers again.
        d.leads[1].tEnd.timeMs = *d.leads[1].tEnd.timeMs + 1;
        QtSummary s = Summarise(d);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Summarise);

} // namespace

BENCHMARK_MAIN();
