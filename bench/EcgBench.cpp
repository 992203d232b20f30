// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the real 10 s 12-lead DICOM at 1000 Hz (Debian's python3-pydicom
// ships it): from the file, as the window and --ecg do, from bytes already in
// memory, which leaves out the system's part, and read then delineated; the
// delineation alone, and the summary the window recomputes on every drag.
//   build/bench/bench_ecg [--benchmark_repetitions=10]

#include "ecg/Delineation.h"
#include "ecg/Reader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace tolvenar::ecg;

std::filesystem::path RealFile()
{
    const char *path = std::getenv("TOLVENAR_ECG_DICOM");
    return path ? path : "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm";
}

void BM_ReadRealDicomFile(benchmark::State &state)
{
    const auto path = RealFile();
    for (auto _ : state) {
        ReadResult result = ReadRecording(path);
        if (!result) {
            state.SkipWithError("the real DICOM does not read");
            break;
        }
        benchmark::DoNotOptimize(result.recording.strip.leads.data());
    }
}
BENCHMARK(BM_ReadRealDicomFile)->Unit(benchmark::kMillisecond);

void BM_ReadRealDicomBytes(benchmark::State &state)
{
    std::ifstream in(RealFile(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : state) {
        ReadResult result = ReadDicom(bytes);
        if (!result) {
            state.SkipWithError("the real DICOM does not read");
            break;
        }
        benchmark::DoNotOptimize(result.recording.strip.leads.data());
    }
}
BENCHMARK(BM_ReadRealDicomBytes)->Unit(benchmark::kMillisecond);

// What a window's opening and each file of --ecg cost before drawing or
// writing: the target is 20 ms on one core.
void BM_ReadAndDelineateRealDicom(benchmark::State &state)
{
    const auto path = RealFile();
    for (auto _ : state) {
        const ReadResult result = ReadRecording(path);
        if (!result) {
            state.SkipWithError("the real DICOM does not read");
            break;
        }
        const Delineation delineation = Delineate(result.recording);
        benchmark::DoNotOptimize(Summarise(delineation).qtMaxMs);
    }
}
BENCHMARK(BM_ReadAndDelineateRealDicom)->Unit(benchmark::kMillisecond);

// Delineating alone, the recording in memory.
void BM_Delineate(benchmark::State &state)
{
    ReadResult read = ReadRecording(RealFile());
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
    ReadResult read = ReadRecording(RealFile());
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
