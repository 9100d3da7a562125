// Our logger against spdlog, in the same run and interleaved. Both sides write the whole line of
// a Warn call with two arguments, time stamp included, to a sink that drops the text:
//   <color=#ffff00ff>[ZV] [WARN] [2024-03-09 17:05:02] [Corvane.Bench.Logging.Written] value 42 of
//   name</color>
// spdlog gets the same line from a pattern (its level name would read "warning", so the level
// part and the colour are literal text of its pattern) and formats it in a sink guarded by a
// mutex, as the engine's log guards its sinks. Both keep the time text of the current second.
#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"

namespace {

using Corvane::Framework::Logging::Logger;

constexpr const char* kCategory = "Corvane.Bench.Logging.Written";

// Formats every message into the whole line, then drops it; keeps the last line for the check
// that both sides write the same text.
class FormattingNullSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::string last;
    bool keep = false;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        benchmark::DoNotOptimize(line.data());
        if (keep) {
            last.assign(line.data(), line.size());
        }
    }
    void flush_() override {}
};

class KeepingSink final : public Engine::ILogSink {
public:
    void Write(Engine::LogType, std::string_view text) override {
        benchmark::DoNotOptimize(text.data());
        if (keep) {
            last.assign(text);
        }
    }
    std::string last;
    bool keep = false;
};

std::shared_ptr<spdlog::logger> SpdlogPeer(std::shared_ptr<FormattingNullSink>& sink) {
    sink = std::make_shared<FormattingNullSink>();
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "<color=#ffff00ff>[ZV] [WARN] [%Y-%m-%d %H:%M:%S] [%n] %v</color>", spdlog::pattern_time_type::local,
        std::string()));
    auto logger = std::make_shared<spdlog::logger>(kCategory, sink);
    logger->set_level(spdlog::level::warn);
    return logger;
}

// A call below the logger's level: the inline check alone.
void BM_LogFilteredByLevel(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Logger& logger = Logger::Factory::Create("Corvane.Bench.Logging.Filtered");
    std::shared_ptr<FormattingNullSink> sink;
    auto peer = SpdlogPeer(sink);
    int value = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        logger.Debug("value {0} of {1}", value, "name");
    }
    state.SetItemsProcessed(state.iterations());

    const Bench::PairTiming t = Bench::Interleave(
        [&] {
            benchmark::DoNotOptimize(value);
            logger.Debug("value {0} of {1}", value, "name");
        },
        [&] {
            benchmark::DoNotOptimize(value);
            peer->debug("value {} of {}", value, "name");
        },
        100000, 50);
    state.counters["ns"] = t.ours * 1e9;
    state.counters["spdlog_ns"] = t.peer * 1e9;
    Bench::Report({"log: call filtered by level", t.ours * 1e9, "ns", Bench::Target::AtMost(2.0), "spdlog",
                   t.ours / t.peer, Bench::Target::Any()});
}
BENCHMARK(BM_LogFilteredByLevel);

// A written Warn line with two arguments, formatted in full and handed to a sink that drops it.
void BM_WarnLineToDiscardingSink(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Logger& logger = Logger::Factory::Create(kCategory);
    auto sink = std::make_shared<KeepingSink>();
    Engine::Debug::AddSink(sink);
    std::shared_ptr<FormattingNullSink> peerSink;
    auto peer = SpdlogPeer(peerSink);
    int value = 42;

    // Same text on both sides (tried again when a second ends in between).
    for (int attempt = 0; attempt < 3; ++attempt) {
        sink->keep = peerSink->keep = true;
        logger.Warn("value {0} of {1}", value, "name");
        peer->warn("value {} of {}", value, "name");
        sink->keep = peerSink->keep = false;
        if (sink->last == peerSink->last) {
            break;
        }
    }
    if (sink->last != peerSink->last) {
        state.SkipWithError(("the lines differ: " + sink->last + " | " + peerSink->last).c_str());
        Engine::Debug::RemoveSink(sink);
        return;
    }

    for (auto _ : state) {
        logger.Warn("value {0} of {1}", value, "name");
    }
    Bench::ItemRate(state, "lines_per_s");

    const Bench::PairTiming t =
        Bench::Interleave([&] { logger.Warn("value {0} of {1}", value, "name"); },
                          [&] { peer->warn("value {} of {}", value, "name"); }, 2000, 200);
    Engine::Debug::RemoveSink(sink);
    state.counters["ns"] = t.ours * 1e9;
    state.counters["spdlog_ns"] = t.peer * 1e9;
    Bench::Report({"log: Warn line, 2 args, whole text", 1.0 / t.ours, "lines/s", Bench::Target::AtLeast(6e6),
                   "spdlog", t.Ratio(), Bench::Target::AtLeast(1.0)});
}
BENCHMARK(BM_WarnLineToDiscardingSink);

}  // namespace
