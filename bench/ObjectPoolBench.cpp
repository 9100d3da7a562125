// The object pool of the views: handing out and taking back a pooled view, beside building and
// destroying the view's template each time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "game/view/ObjectPool.h"
#include "game/view/ViewTemplates.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTemplate = ViewTemplates::Block;

void BM_View_PoolGetAndReturn(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    std::optional<Engine::Player> player;
    player.emplace();
    ViewTemplates::Register();
    Engine::GameObject* home = Engine::Scene::CreateObject("Main");
    // The board view sits off the origin and scaled, as a level places it.
    Engine::GameObject* board = Engine::Scene::CreateObject("board");
    board->transform()->position(Engine::Vector3(-3.5f, 1.25f, 0.0f));
    board->transform()->localScale(Engine::Vector3(0.9f, 0.9f, 1.0f));
    ObjectPool& pool = ObjectPool::GetInstance();
    pool.Init(home->transform());
    pool.RegisterObject(kTemplate, kTemplate, 8);

    // What a view does with a pooled object: take it, place it under its parent, show it; give it back.
    auto pair = [&] {
        Engine::GameObject* go = pool.GetObject(kTemplate);
        go->transform()->SetParent(board->transform(), false);
        go->SetActive(true);
        pool.ReturnObject(go);
    };
    for (auto _ : state) {
        pair();
    }

    constexpr int kCalls = 200;
    std::vector<double> ours;
    std::vector<double> peer;
    for (int round = 0; round < 60; ++round) {
        auto a = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            pair();
        }
        ours.push_back(std::chrono::duration<double>(Clock::now() - a).count() / kCalls);
        // The peer: a fresh copy each time, destroyed at the end of the frame that follows.
        auto b = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            Engine::GameObject* go = Engine::Templates::Instantiate(kTemplate, board->transform());
            Engine::Scene::Destroy(go);
        }
        player->Step(1.0f / 60.0f);
        peer.push_back(std::chrono::duration<double>(Clock::now() - b).count() / kCalls);
    }
    const double oursUs = Bench::MedianOf(ours) * 1e6;
    const double peerUs = Bench::MedianOf(peer) * 1e6;
    state.counters["pair_us"] = oursUs;
    state.counters["instantiate_destroy_us"] = peerUs;
    Bench::Report({"view: pool GetObject + ReturnObject of a block view", oursUs, "us",
                   Bench::Target::AtMost(1), "instantiate + destroy of the template", peerUs / oursUs,
                   Bench::Target::AtLeast(10)});
    player.reset();
}
BENCHMARK(BM_View_PoolGetAndReturn)->Unit(benchmark::kNanosecond);

}  // namespace
