#pragma once

// The point-query measurement of the engine's benchmarks: blocks of queries over a fixed set of
// 256 points, each block timed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "base/Assert.h"
#include "bench/BenchSupport.h"
#include "engine/Math/Vector2.h"

namespace Bench {

// Per iteration 256 queries, query(point) over the 256 points in turn, giving the hits of each;
// the median time of one query in microseconds, also set as the counter "median_us" beside
// "hits_per_query" and the queries as items processed.
template <class Query>
double MeasurePointQueries(benchmark::State& state, const std::vector<Engine::Vector2>& points, Query query) {
    constexpr int kBlock = 256;
    BASE_DEBUG_ASSERT(points.size() == 256, "the queries take the points in turn by the low 8 bits");
    std::size_t n = 0;
    std::size_t total = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) {
            total += query(points[n++ & 255]);
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
            kBlock);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kBlock);
    const double median = Percentile(micros, 0.5);
    state.counters["median_us"] = median;
    state.counters["hits_per_query"] =
        static_cast<double>(total) / (static_cast<double>(state.iterations()) * kBlock);
    return median;
}

}  // namespace Bench
