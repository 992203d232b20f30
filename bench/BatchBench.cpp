// Rows per second of the CSV batch on one core, on an in-memory file so that
// the figure is the calculator's and not the disk's.
//   build/bench/bench_batch    (/0 without --analyse, /1 with it)

#include "tools/Batch.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace {

// Counts what is written and keeps nothing.
class CountingSink final : public tolvenar::tools::ByteSink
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
    const tolvenar::tools::Analyser analyser(tolvenar::calc::DefaultQtcCriteriaSet(), ',');
    const tolvenar::tools::Analyser *analyse = analysed ? &analyser : nullptr;
    long rows = 0;
    const std::string csv = DomainCsv(rows, passes);
    for (auto _ : state) {
        std::istringstream in(csv);
        tolvenar::tools::StreamSource source(in);
        CountingSink sink;
        CountingSink diagnostics;
        const int status =
            tolvenar::tools::RunBatch(source, sink, diagnostics, {',', ',', analyse});
        if (status != tolvenar::tools::kExitOk)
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

// The domain five times over, as in a large file: rows repeating all four
// measures are copied from the first.
void BM_BatchRowsRepeated(benchmark::State &state)
{
    RunRows(state, 5, state.range(0) != 0);
}
BENCHMARK(BM_BatchRowsRepeated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
