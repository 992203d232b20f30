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
class CountingBuffer : public std::streambuf
{
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type ch) override
    {
        ++bytes;
        return traits_type::not_eof(ch);
    }
};

// The whole input domain for QT min 400: 187 562 rows.
std::string DomainCsv(long &rows)
{
    std::string csv = "patient,sexe,frequence,qt_max,qt_min\n";
    rows = 0;
    for (const char *sex : {"M", "F"})
        for (int hr = 10; hr <= 500; ++hr)
            for (int qt = 50; qt <= 1000; qt += 5) {
                csv += std::to_string(rows) + "," + sex + "," + std::to_string(hr) + "," +
                       std::to_string(qt) + ",400\n";
                ++rows;
            }
    return csv;
}

// Arg 0: the 40 results only; arg 1: with the analysis columns (--analyse,
// default criteria), which must keep the batch within 20 % of its speed.
void BM_BatchRows(benchmark::State &state)
{
    const tolvenar::tools::Analyser analyser(tolvenar::calc::DefaultQtcCriteriaSet(), ',');
    const tolvenar::tools::Analyser *analyse = state.range(0) ? &analyser : nullptr;
    long rows = 0;
    const std::string csv = DomainCsv(rows);
    std::ostringstream diagnostics;
    for (auto _ : state) {
        std::istringstream in(csv);
        CountingBuffer sink;
        std::ostream out(&sink);
        const int status = tolvenar::tools::RunBatch(in, out, diagnostics, ',', analyse);
        if (status != tolvenar::tools::kExitOk)
            state.SkipWithError("the batch reported bad rows");
        benchmark::DoNotOptimize(sink.bytes);
    }
    // items_per_second is rows per second; times 60 for rows per minute.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BatchRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
