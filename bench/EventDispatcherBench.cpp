/*
 * Times DispatchEvent for one event whose ten listeners each add to a shared counter.
 */
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "framework/core/EventSystem/EventDispatcher.h"

using namespace Corvane::Framework::Core::EventSystem;

// One event to ten persistent listeners.
static void BM_DispatchToTenListeners(benchmark::State& state) {
    // Listeners are kept in static state, so earlier ones must go for the count to be ten.
    EventDispatcher::Reset();
    long calls = 0;
    for (int i = 0; i < 10; ++i) {
        EventDispatcher::AddEventListener(
            "turn_completed", EventDispatchAction([&calls](const std::string&, EventPayload&) { ++calls; }),
            false);
    }
    EventPayload payload;
    payload.insert("score", Base::Value(12));
    for (auto _ : state) {
        EventDispatcher::DispatchEvent("turn_completed", payload);
    }
    benchmark::DoNotOptimize(calls);
    // The listeners hold a reference to calls, which ends with this function.
    EventDispatcher::Reset();
    Bench::ItemRate(state, "dispatches_per_s");
}
BENCHMARK(BM_DispatchToTenListeners);
