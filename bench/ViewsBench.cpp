// The views of the game entities: linking many new entities in one frame, and delivering a frame
// of block moves to their views.
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "ecs/Systems.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "game/model/Contexts.h"
#include "game/model/Events/GameEventSystems.h"
#include "game/model/Game/GameContext.h"
#include "game/view/ObjectPool.h"
#include "game/view/ViewSystem.h"
#include "game/view/ViewTemplates.h"

namespace {

using Clock = std::chrono::steady_clock;

// No peer, no ratio.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A player, the pool and the view templates, the view system and the game's event systems over
// the shared contexts.
struct ViewWorld {
    ViewWorld() {
        // The player exists before the first scene object is created, and the templates are
        // registered before any entity names one as its prefab.
        player.emplace();
        ViewTemplates::Register();
        ObjectPool::GetInstance().Init(Engine::Scene::CreateObject("Main")->transform());
        views = std::make_unique<ViewSystem>(Contexts::sharedInstance());
        events = std::make_unique<GameEventSystems>(Contexts::sharedInstance());
    }
    ~ViewWorld() {
        // Reset by hand because members go in reverse order of declaration, which would take the
        // event systems before the view system. The player goes last of the three, after both
        // systems that work on its scene.
        views.reset();
        events.reset();
        player.reset();
    }
    GameContext& game() { return Contexts::sharedInstance().game(); }
    std::vector<GameEntity*> MakeBlocks(int n) {
        std::vector<GameEntity*> blocks;
        for (int i = 0; i < n; ++i) {
            GameEntity* e = game().CreateEntity();
            e->AddPrefab(ViewTemplates::Block);
            // Rows of ten: block 23 lands at x = 3, y = 2.
            e->AddPosition(Vector3(static_cast<float>(i % 10), static_cast<float>(i / 10), 0));
            blocks.push_back(e);
        }
        return blocks;
    }
    // Their views go back to the pool and the entities go.
    void Destroy(const std::vector<GameEntity*>& blocks) {
        // Two passes with an event frame between them: the flag has to reach the views while the
        // entities still exist, so no entity is destroyed before that frame has run.
        for (GameEntity* e : blocks) {
            e->isDestroyed(true);
        }
        events->Execute();
        for (GameEntity* e : blocks) {
            e->Destroy();
        }
    }

    Bench::QuietSingletons quiet;
    std::optional<Engine::Player> player;
    std::unique_ptr<Ecs::IExecuteSystem> views;
    std::unique_ptr<GameEventSystems> events;
};

void BM_View_Link200(benchmark::State& state) {
    ViewWorld world;
    std::vector<double> seconds;
    for (auto _ : state) {
        // New entities every round, since blocks from an earlier round would already have their
        // views and leave nothing to link.
        std::vector<GameEntity*> blocks = world.MakeBlocks(200);
        const auto start = Clock::now();
        world.views->Execute();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // The events raised by the new entities are delivered after the sample is taken, so the
        // figure holds the linking alone.
        world.events->Execute();
        world.Destroy(blocks);
    }
    const double ms = Bench::MedianOf(seconds) * 1e3;
    state.counters["link200_ms"] = ms;
    Bench::Report({"view: ViewSystem linking 200 new entities in one frame", ms, "ms",
                   Bench::Target::AtMost(1), "", kNone, Bench::Target::Any()});
}
BENCHMARK(BM_View_Link200)->Unit(benchmark::kMicrosecond);

void BM_View_Deliver100Moves(benchmark::State& state) {
    ViewWorld world;
    std::vector<GameEntity*> blocks = world.MakeBlocks(100);
    // Linking and the first delivery happen before the loop, which leaves only moves for the timed
    // frames.
    world.views->Execute();
    world.events->Execute();
    std::vector<double> seconds;
    float step = 0;
    for (auto _ : state) {
        // A new position each round, 0.01 further along both axes; setting it is untimed, and only
        // the delivery is measured.
        step += 0.01f;
        for (GameEntity* e : blocks) {
            e->ReplacePosition(Vector3(step, step, 0));
        }
        const auto start = Clock::now();
        world.events->Execute();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Samples are in seconds: a median of 0.00004 is reported as 40 us, against a target of 50.
    const double us = Bench::MedianOf(seconds) * 1e6;
    state.counters["deliver100_us"] = us;
    Bench::Report({"view: a frame of 100 block moves delivered to their views", us, "us",
                   Bench::Target::AtMost(50), "", kNone, Bench::Target::Any()});
    world.Destroy(blocks);
}
BENCHMARK(BM_View_Deliver100Moves)->Unit(benchmark::kMicrosecond);

}  // namespace
