// The crash reporter's two hot paths into the desktop SDK stand-in: a recorded exception, and the
// before-notify pass over the metadata callbacks that every report runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "framework/crash/CrashReporterSdkAdapter.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/Sdk/DesktopCrashReportingSdk.h"

namespace {

namespace CR = Corvane::Framework::Services::CrashReporter;

std::shared_ptr<CR::CrashReporterSdkAdapter> StartedAdapter(
    const std::shared_ptr<CR::Sdk::DesktopCrashReportingSdk>& sdk) {
    auto options = std::make_shared<CR::CrashReporterSdkAdapterOptions>();
    options->ApiKey("00000000000000000000000000000000");
    // No automatic reporting: the stand-in's delivery thread stays out of the figures.
    options->AutoNotify(false);
    auto adapter = std::make_shared<CR::CrashReporterSdkAdapter>(options, sdk);
    adapter->Initialize();
    return adapter;
}

// Seconds per call of fn: the median over rounds of blocks of calls.
template <class F>
double SecondsPerCall(F&& fn, int callsPerBlock, int rounds) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < callsPerBlock; ++i) {
            fn();
        }
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() / callsPerBlock);
    }
    return Bench::MedianOf(std::move(samples));
}

// RecordException with five metadata pairs and a context name: the report is prepared, run
// through the callbacks, kept and (below the logger's level) not written.
void BM_CrashReporter_RecordException(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    auto sdk = std::make_shared<CR::Sdk::DesktopCrashReportingSdk>();
    auto adapter = StartedAdapter(sdk);
    const CR::MetadataDictionary metadata{
        {"level", "default"}, {"moves", "12"}, {"score", "340"}, {"tray", "L3,I2,O1"}, {"theme", "dark"}};
    const std::runtime_error error("no piece fits");
    const std::string context = "BoardCheck";
    auto record = [&] { adapter->RecordException(error, metadata, context); };
    for (auto _ : state) {
        record();
    }
    state.SetItemsProcessed(state.iterations());

    const double seconds = SecondsPerCall(record, 2000, 31);
    state.counters["ns"] = seconds * 1e9;
    Bench::Report({"crash: RecordException, 5 pairs and a context", seconds * 1e9, "ns",
                   Bench::Target::AtMost(5000.0), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_CrashReporter_RecordException);

// onBeforeNotify with eight callbacks, against the same eight callbacks called into a list: the
// figure is what the adapter adds beyond the callbacks' own work.
void BM_CrashReporter_BeforeNotifyEightCallbacks(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    auto sdk = std::make_shared<CR::Sdk::DesktopCrashReportingSdk>();
    auto adapter = StartedAdapter(sdk);
    std::vector<CR::CrashReporterDelegate::MetadataCallback> callbacks;
    for (int i = 0; i < 8; ++i) {
        const std::string text = "section text " + std::to_string(i);
        callbacks.push_back([text] { return text; });
        adapter->AddMetadata("section" + std::to_string(i), callbacks.back());
    }
    CR::Sdk::CrashReport report;
    std::vector<std::string> alone(8);
    auto ours = [&] {
        adapter->onBeforeNotify(report);
        benchmark::DoNotOptimize(report.metadata.size());
    };
    auto peer = [&] {
        for (std::size_t i = 0; i < callbacks.size(); ++i) {
            alone[i] = callbacks[i]();
        }
        benchmark::DoNotOptimize(alone.data());
    };
    for (auto _ : state) {
        ours();
    }
    state.SetItemsProcessed(state.iterations());

    const Bench::PairTiming t = Bench::Interleave(ours, peer, 5000, 41);
    state.counters["ns"] = t.ours * 1e9;
    state.counters["callbacks_ns"] = t.peer * 1e9;
    Bench::Report({"crash: onBeforeNotify, 8 callbacks, beyond their work", (t.ours - t.peer) * 1e9, "ns",
                   Bench::Target::AtMost(2000.0), "the callbacks alone", t.ours / t.peer,
                   Bench::Target::Any()});
}
BENCHMARK(BM_CrashReporter_BeforeNotifyEightCallbacks);

}  // namespace
