#include <benchmark/benchmark.h>

#include "framework/core/EventSystem/EventDispatcher.h"

using namespace Corvane::Framework::Core::EventSystem;

// One event to ten persistent listeners.
static void BM_DispatchToTenListeners(benchmark::State& state) {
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
    EventDispatcher::Reset();
    state.SetItemsProcessed(state.iterations());
    state.counters["dispatches_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatchToTenListeners);
