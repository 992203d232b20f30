// SPDX-License-Identifier: GPL-3.0-or-later
// Rows per second of the CSV batch on one core, on an in-memory file so that
// the figure is the calculator's and not the disk's.
//   build/bench/bench_batch    (/0 without --analyse, /1 with it;
//                               BM_BatchAnalysisRatio both in turn)

#include "cli/Batch.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// Counts what is written and keeps nothing.
class CountingSink final : public tolvenar::cli::ByteSink
{
public:
    std::size_t bytes = 0;
    bool write(std::string_view data) override
    {
        bytes += data.size();
        return true;
    }
    bool flush() override { return true; }
};

// The whole input domain for QT min 400: 187 562 rows.
std::string DomainCsv(long &rows, int passes = 1)
{
    std::string csv = "patient,sexe,frequence,qt_max,qt_min\n";
    rows = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (const char *sex : {"M", "F"})
            for (int hr = 10; hr <= 500; ++hr)
                for (int qt = 50; qt <= 1000; qt += 5) {
                    csv += std::to_string(rows) + "," + sex + "," + std::to_string(hr) + "," +
                           std::to_string(qt) + ",400\n";
                    ++rows;
                }
    return csv;
}

// With `analysed`, the analysis columns too (--analyse, default criteria),
// which must keep the batch within 20 % of its speed.
void RunRows(benchmark::State &state, int passes, bool analysed)
{
    const tolvenar::cli::Analyser analyser(tolvenar::calc::DefaultQtcCriteriaSet(), ',');
    const tolvenar::cli::Analyser *analyse = analysed ? &analyser : nullptr;
    long rows = 0;
    const std::string csv = DomainCsv(rows, passes);
    for (auto _ : state) {
        std::istringstream in(csv);
        tolvenar::cli::StreamSource source(in);
        CountingSink sink;
        CountingSink diagnostics;
        const int status = tolvenar::cli::RunBatch(source, sink, diagnostics, {',', ',', analyse});
        if (status != tolvenar::cli::kExitOk)
            state.SkipWithError("the batch reported bad rows");
        benchmark::DoNotOptimize(sink.bytes);
    }
    // items_per_second is rows per second; times 60 for rows per minute.
    state.SetItemsProcessed(state.iterations() * rows);
}

// Every row distinct: each one computed. Arg 0: the 40 results only; arg 1:
// with the analysis columns.
void BM_BatchRows(benchmark::State &state)
{
    RunRows(state, 1, state.range(0) != 0);
}
BENCHMARK(BM_BatchRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The thread's CPU time, in seconds.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The rows of BM_BatchRows with and without the analysis columns in turn, in
// one process, the order swapped at every iteration: on a shared machine
// whose speed drifts by tens of percent from one run to the next, the ratio
// of two runs taken apart says little. Counters: each mode's CPU time per
// pass over the rows, and `ratio`, with the analysis over without.
void BM_BatchAnalysisRatio(benchmark::State &state)
{
    const tolvenar::cli::Analyser analyser(tolvenar::calc::DefaultQtcCriteriaSet(), ',');
    long rows = 0;
    const std::string csv = DomainCsv(rows);
    double seconds[2] = {0, 0};
    long pass = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int mode = (pass + k) % 2;
            std::istringstream in(csv);
            tolvenar::cli::StreamSource source(in);
            CountingSink sink;
            CountingSink diagnostics;
            const double start = ThreadCpuSeconds();
            const int status = tolvenar::cli::RunBatch(source, sink, diagnostics,
                                                       {',', ',', mode ? &analyser : nullptr});
            seconds[mode] += ThreadCpuSeconds() - start;
            if (status != tolvenar::cli::kExitOk)
                state.SkipWithError("the batch reported bad rows");
            benchmark::DoNotOptimize(sink.bytes);
        }
        ++pass;
    }
    state.counters["plain_ms"] =
        benchmark::Counter(seconds[0] * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["analysed_ms"] =
        benchmark::Counter(seconds[1] * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
    state.SetItemsProcessed(state.iterations() * rows * 2);
}
BENCHMARK(BM_BatchAnalysisRatio)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
