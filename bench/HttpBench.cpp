// 1,000 GET requests, 64 in flight, through the frame-driven HTTP adapter over the engine's web
// requests, frames stepped back to back; beside the same 1,000 made by the curl command-line tool
// in parallel mode against the same loopback server. And the peak memory of one large body
// through the same adapter, each in a child process of its own: 60 MiB announced and in chunks
// under the default 64 MiB cap, held once for its text and its bytes, and an endless body, held
// at the cap.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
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
using Engine::kDefaultMaxWebBodyBytes;

constexpr int kRequests = 1000;
constexpr int kInFlight = 64;

Bench::ClientRun RunAdapter(Engine::Player& player, const Bench::TinyServer& server) {
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    auto controller = std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>();
    EngineWebRequestHttpAdapter adapter(controller, 30.0f);
    player.Step(1.0f / 60.0f);  // the scene hub exists before the baseline
    Bench::ClientRun run = Bench::KeepInFlight(
        kRequests, kInFlight,
        [&](int i, auto done) {
            adapter.Get(
                server.Url(i),
                [done](const ResponseData& r) {
                    done(r.ErrorType() == HttpError::None && r.StatusCode() == 200);
                },
                false, false);
        },
        [&] { player.Step(1.0f / 60.0f); });
    Engine::WebBackend::Install(nullptr);
    return run;
}

void BM_HttpAdapter1000Gets64InFlight(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Bench::TinyServer server;
    {
        Engine::Player player;
        Bench::CompareWithCurlTool(
            state, server, kRequests, kInFlight, "tessara-bench-http",
            {"http: adapter GETs, 64 in flight", "adapter_req_per_s", "frames_per_req"},
            [&] { return RunAdapter(player, server); });
    }
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_HttpAdapter1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One GET through the adapter in a fresh child process: true when its outcome is what the case
// expects (the whole body held once, or the cap's transport error).
bool FetchOnce(std::uint64_t length, bool announced, bool fits) {
    Bench::StreamServer server(length, announced, 4 * kDefaultMaxWebBodyBytes);
    Engine::Player player;
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    auto controller = std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>();
    EngineWebRequestHttpAdapter adapter(controller, 120.0f);
    bool done = false;
    bool expected = false;
    adapter.Get(
        server.Url(),
        [&](const ResponseData& r) {
            done = true;
            if (fits) {
                expected = r.ErrorType() == HttpError::None && r.Body() && r.Body()->size() == length &&
                           r.RawBody() &&
                           r.Body()->data() == reinterpret_cast<const char*>(r.RawBody()->data());
            } else {
                expected = r.ErrorType() == HttpError::Network && r.RawBody() && r.RawBody()->empty();
            }
        },
        false, false);
    while (!done) {
        player.Step(1.0f / 60.0f);
    }
    Engine::WebBackend::Install(nullptr);
    return expected;
}

void BM_HttpAdapterPeakMemoryOfABody(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    constexpr double kMiB = 1024.0 * 1024.0;
    constexpr std::uint64_t kBody = 60 * 1024 * 1024;
    struct Case {
        const char* figure;
        std::uint64_t length;
        bool announced;
        bool fits;
        double reference;  // what the figure is set beside: the body, or the cap
        const char* peer;
    };
    const std::vector<Case> cases = {
        {"http: peak memory, 60 MiB body announced", kBody, true, true, static_cast<double>(kBody),
         "the body"},
        {"http: peak memory, 60 MiB body in chunks", kBody, false, true, static_cast<double>(kBody),
         "the body"},
        {"http: peak memory, endless body", Bench::StreamServer::kEndless, false, false,
         static_cast<double>(kDefaultMaxWebBodyBytes), "the 64 MiB cap"},
    };
    std::vector<long long> peaks(cases.size(), -1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            peaks[i] = Bench::PeakGrowthInChild([&] { return FetchOnce(c.length, c.announced, c.fits); });
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (peaks[i] < 0) {
            state.SkipWithError("a child run failed");
            break;
        }
        const double ratio = static_cast<double>(peaks[i]) / c.reference;
        state.counters[std::string(c.announced ? "announced" : (c.fits ? "chunked" : "endless")) + "_MiB"] =
            static_cast<double>(peaks[i]) / kMiB;
        // Held once: the body (or the cap) and a little for the transport and the process.
        Bench::Report({c.figure, static_cast<double>(peaks[i]) / kMiB, "MiB",
                       Bench::Target::AtMost(1.25 * c.reference / kMiB), c.peer, ratio,
                       Bench::Target::AtMost(1.25)});
    }
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_HttpAdapterPeakMemoryOfABody)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
