// 1,000 GET requests, 64 in flight, through the engine's web driver with frames polled back to
// back, beside the same 1,000 made by the curl command-line tool in parallel mode, both
// against one loopback server in this process.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/LoopbackBench.h"
#include "engine/Debug.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "engine/WebRequest.h"

namespace {

constexpr int kRequests = 1000;
constexpr int kInFlight = 64;

using Bench::TinyServer;

struct DriverRun {
    double seconds = 0;
    long long polls = 0;
    int ok = 0;
    double bytesPerInFlight = 0;
};

DriverRun RunDriver(const TinyServer& server) {
    DriverRun run;
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    std::vector<std::unique_ptr<Engine::WebRequest>> requests(kRequests);
    int started = 0;
    int finished = 0;
    std::size_t baseline = mallinfo2().uordblks;
    std::size_t peak = baseline;

    auto start = std::chrono::steady_clock::now();
    std::function<void()> startOne = [&] {
        int i = started++;
        requests[i] = std::make_unique<Engine::WebRequest>(Engine::WebRequest::Get(server.Url(i)));
        requests[i]->Send([&, i](const Engine::WebResponse& r) {
            ++finished;
            if (r.error == Engine::WebError::None && r.statusCode == 200) {
                ++run.ok;
            }
            requests[i].reset();
            if (started < kRequests) {
                startOne();
            }
        });
    };
    while (started < kInFlight) {
        startOne();
    }
    while (finished < kRequests) {
        backend->Poll();
        ++run.polls;
        if (started - finished == kInFlight) {
            peak = std::max(peak, mallinfo2().uordblks);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.bytesPerInFlight = static_cast<double>(peak - baseline) / kInFlight;
    Engine::WebBackend::Install(nullptr);
    return run;
}

void BM_WebDriver1000Gets64InFlight(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    TinyServer server;
    auto config = std::filesystem::temp_directory_path() /
                  ("tessara-bench-curl-" + std::to_string(::getpid()) + ".cfg");
    double driverSeconds = 0;
    double curlSeconds = 0;
    long long polls = 0;
    double bytesPerInFlight = 0;
    int failures = 0;
    for (auto _ : state) {
        DriverRun run = RunDriver(server);
        double tool = Bench::RunCurlTool(server, kRequests, kInFlight, config);
        if (tool < 0) {
            state.SkipWithError("the curl tool did not run");
            break;
        }
        failures += kRequests - run.ok;
        driverSeconds += run.seconds;
        curlSeconds += tool;
        polls += run.polls;
        bytesPerInFlight = std::max(bytesPerInFlight, run.bytesPerInFlight);
        state.SetIterationTime(run.seconds);
    }
    std::filesystem::remove(config);
    Engine::Debug::SetConsoleEnabled(true);
    if (state.iterations() == 0 || driverSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * kRequests;
    const double driverRps = n / driverSeconds;
    const double curlRps = n / curlSeconds;
    state.counters["driver_req_per_s"] = driverRps;
    state.counters["curl_tool_req_per_s"] = curlRps;
    state.counters["ratio"] = driverRps / curlRps;
    state.counters["polls_per_req"] = static_cast<double>(polls) / n;
    state.counters["bytes_per_in_flight"] = bytesPerInFlight;
    state.counters["failed"] = failures;
}
BENCHMARK(BM_WebDriver1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
