// 1,000 GET requests, 64 in flight, through the engine's web driver with frames polled back to
// back, beside the same 1,000 made by the curl command-line tool in parallel mode, both
// against one loopback server in this process.

#include <benchmark/benchmark.h>

#include <memory>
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

Bench::ClientRun RunDriver(const TinyServer& server) {
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    std::vector<std::unique_ptr<Engine::WebRequest>> requests(kRequests);
    Bench::ClientRun run = Bench::KeepInFlight(
        kRequests, kInFlight,
        [&](int i, auto done) {
            requests[i] = std::make_unique<Engine::WebRequest>(Engine::WebRequest::Get(server.Url(i)));
            requests[i]->Send([&requests, i, done](const Engine::WebResponse& r) {
                const bool answered = r.error == Engine::WebError::None && r.statusCode == 200;
                requests[i].reset();
                done(answered);
            });
        },
        [&] { backend->Poll(); });
    Engine::WebBackend::Install(nullptr);
    return run;
}

void BM_WebDriver1000Gets64InFlight(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    TinyServer server;
    Bench::CompareWithCurlTool(state, server, kRequests, kInFlight, "tessara-bench-curl",
                               {"web: driver GETs, 64 in flight", "driver_req_per_s", "polls_per_req"},
                               [&] { return RunDriver(server); });
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_WebDriver1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
