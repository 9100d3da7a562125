#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"

using Corvane::Framework::Logging::Logger;

// A call below the logger's level: the inline check alone.
static void BM_LogFilteredByLevel(benchmark::State& state) {
    Logger& logger = Logger::Factory::Create("Corvane.Bench.Logging.Filtered");
    int value = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        logger.Debug("value {0} of {1}", value, "name");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFilteredByLevel);

// A written Warn line with two arguments, formatted in full and handed to a sink that drops it.
static void BM_WarnLineToDiscardingSink(benchmark::State& state) {
    Logger& logger = Logger::Factory::Create("Corvane.Bench.Logging.Written");
    auto sink = std::make_shared<Engine::DiscardLogSink>();
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Debug::AddSink(sink);
    int value = 42;
    for (auto _ : state) {
        logger.Warn("value {0} of {1}", value, "name");
    }
    Engine::Debug::RemoveSink(sink);
    Engine::Debug::SetConsoleEnabled(true);
    Bench::ItemRate(state, "lines_per_s");
}
BENCHMARK(BM_WarnLineToDiscardingSink);
