// 1,000 GET requests, 64 in flight, through the frame-driven HTTP adapter over the engine's web
// requests, frames stepped back to back; beside the same 1,000 made by the curl command-line tool
// in parallel mode against the same loopback server.

#include <benchmark/benchmark.h>

#include <memory>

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
        Bench::CompareWithCurlTool(state, server, kRequests, kInFlight, "tessara-bench-http",
                                   {"adapter_req_per_s", "frames_per_req"},
                                   [&] { return RunAdapter(player, server); });
    }
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_HttpAdapter1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
