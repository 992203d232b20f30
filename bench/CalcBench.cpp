// SPDX-License-Identifier: GPL-3.0-or-later
// One full calculation with its 40 texts, over a sweep of the input domain.
//   build/bench/bench_calc

#include "calc/QTCalculation.h"
#include "calc/detail/LibraryMath.h"
#include "calc/detail/QTEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace tolvenar::calc;

// Both sexes, HR 10 to 500, QT max 50 to 1000 by 5, QT min 400.
std::vector<TQTMeasures> DomainSweep()
{
    std::vector<TQTMeasures> inputs;
    for (const char *sex : {"Masculin", "F\u00e9minin"})
        for (int hr = 10; hr <= 500; ++hr)
            for (int qt = 50; qt <= 1000; qt += 5)
                inputs.push_back({sex, static_cast<double>(hr), static_cast<double>(qt), 400});
    return inputs;
}

void BM_CalculateQT(benchmark::State &state)
{
    const std::vector<TQTMeasures> inputs = DomainSweep();
    TQTResults results;
    TQTTexts texts;
    std::size_t i = 0;
    for (auto _ : state) {
        CalculateQT(inputs[i], results, texts, ',');
        benchmark::DoNotOptimize(texts);
        if (++i == inputs.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateQT);

// The same formulas on the C library's expl, logl, log10l, truncl and
// nearbyintl: what the inline math and truncation save.
void BM_CalculateQTLibraryMath(benchmark::State &state)
{
    const std::vector<TQTMeasures> inputs = DomainSweep();
    TQTResults results;
    TQTTexts texts;
    std::size_t i = 0;
    for (auto _ : state) {
        detail::CalculateQTWith<detail::LibraryMath>(inputs[i], results, texts, ',');
        benchmark::DoNotOptimize(texts);
        if (++i == inputs.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateQTLibraryMath);

void BM_FormatQTRatio(benchmark::State &state)
{
    long double q = 420.0L / 452.0L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatQTRatio(q, ','));
        q += 1e-7L;
    }
}
BENCHMARK(BM_FormatQTRatio);

} // namespace

BENCHMARK_MAIN();
