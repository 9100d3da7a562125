/*
 * Times Base::Format filling two placeholders, an int and a C string, into a new string each
 * iteration.
 */
#include <benchmark/benchmark.h>

#include "base/Format.h"

static void BM_FormatTwoArguments(benchmark::State& state) {
    for (auto _ : state) {
        std::string s = Base::Format("value {0} of {1}", 42, "name");
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTwoArguments);
