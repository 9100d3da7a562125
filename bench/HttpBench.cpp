// 1,000 GET requests, 64 in flight, through the frame-driven HTTP adapter over the engine's web
// requests, frames stepped back to back; beside the same 1,000 made by the curl command-line tool
// in parallel mode against the same loopback server.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/LoopbackBench.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Scene/CoroutineController.h"

namespace {

using Corvane::Framework::Core::Network::Http::EngineWebRequestHttpAdapter;
using Corvane::Framework::Core::Network::Http::HttpError;
using Corvane::Framework::Core::Network::Http::ResponseData;

constexpr int kRequests = 1000;
constexpr int kInFlight = 64;

struct AdapterRun {
    double seconds = 0;
    long long frames = 0;
    int ok = 0;
    double bytesPerInFlight = 0;
};

AdapterRun RunAdapter(Engine::Player& player, const Bench::TinyServer& server) {
    AdapterRun run;
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    auto controller = std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>();
    EngineWebRequestHttpAdapter adapter(controller, 30.0f);
    int started = 0;
    int finished = 0;
    player.Step(1.0f / 60.0f);  // the scene hub exists before the baseline
    const std::size_t baseline = mallinfo2().uordblks;
    std::size_t peak = baseline;

    const auto start = std::chrono::steady_clock::now();
    std::function<void()> startOne = [&] {
        const int i = started++;
        adapter.Get(
            server.Url(i),
            [&](const ResponseData& r) {
                ++finished;
                if (r.ErrorType() == HttpError::None && r.StatusCode() == 200) {
                    ++run.ok;
                }
                if (started < kRequests) {
                    startOne();
                }
            },
            false, false);
    };
    while (started < kInFlight) {
        startOne();
    }
    while (finished < kRequests) {
        player.Step(1.0f / 60.0f);
        ++run.frames;
        if (started - finished == kInFlight) {
            peak = std::max(peak, mallinfo2().uordblks);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.bytesPerInFlight = static_cast<double>(peak - baseline) / kInFlight;
    Engine::WebBackend::Install(nullptr);
    return run;
}

void BM_HttpAdapter1000Gets64InFlight(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Bench::TinyServer server;
    const auto config = std::filesystem::temp_directory_path() /
                        ("tessara-bench-http-" + std::to_string(::getpid()) + ".cfg");
    double adapterSeconds = 0;
    double curlSeconds = 0;
    long long frames = 0;
    double bytesPerInFlight = 0;
    int failures = 0;
    {
        Engine::Player player;
        for (auto _ : state) {
            AdapterRun run = RunAdapter(player, server);
            double tool = Bench::RunCurlTool(server, kRequests, kInFlight, config);
            if (tool < 0) {
                state.SkipWithError("the curl tool did not run");
                break;
            }
            failures += kRequests - run.ok;
            adapterSeconds += run.seconds;
            curlSeconds += tool;
            frames += run.frames;
            bytesPerInFlight = std::max(bytesPerInFlight, run.bytesPerInFlight);
            state.SetIterationTime(run.seconds);
        }
    }
    std::filesystem::remove(config);
    Engine::Debug::SetConsoleEnabled(true);
    if (state.iterations() == 0 || adapterSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * kRequests;
    const double adapterRps = n / adapterSeconds;
    const double curlRps = n / curlSeconds;
    state.counters["adapter_req_per_s"] = adapterRps;
    state.counters["curl_tool_req_per_s"] = curlRps;
    state.counters["ratio"] = adapterRps / curlRps;
    state.counters["frames_per_req"] = static_cast<double>(frames) / n;
    state.counters["bytes_per_in_flight"] = bytesPerInFlight;
    state.counters["failed"] = failures;
}
BENCHMARK(BM_HttpAdapter1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
