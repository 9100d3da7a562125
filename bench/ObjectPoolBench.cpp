// The object pool of the views: handing out and taking back a pooled view, beside building and
// destroying the view's template each time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Player.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "game/view/ObjectPool.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTemplate = "Prefabs/BenchBlock";

// A block view as the game's templates build it: a sprite renderer with a rounded square, a box
// collider and a sorting group.
void RegisterBlockTemplate() {
    auto sprite = Engine::Sprite::RoundedSquare("block", 100, 20);
    Engine::Templates::Register(kTemplate, [sprite](Engine::GameObject& root) {
        root.AddComponent<Engine::SpriteRenderer>()->sprite(sprite);
        root.AddComponent<Engine::BoxCollider2D>();
        root.AddComponent<Engine::SortingGroup>();
    });
}

void BM_View_PoolGetAndReturn(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    std::optional<Engine::Player> player;
    player.emplace();
    RegisterBlockTemplate();
    Engine::GameObject* home = Engine::Scene::CreateObject("Main");
    Engine::GameObject* board = Engine::Scene::CreateObject("board");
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
