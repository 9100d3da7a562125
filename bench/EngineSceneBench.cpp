/*
 * Measures two costs of a scene with 300 objects: finding the colliders under a point, and
 * stepping one headless frame. Both benchmarks hold a QuietSingletons and a Player for their whole
 * run, build the scene through static calls once the Player exists, and step one frame before
 * measuring, so first-frame work stays out of the figures. The median of each goes to the summary
 * with an upper target in microseconds.
 */
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/Drifter.h"
#include "bench/PointQueries.h"
#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Physics/Physics2D.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"

namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::Vector2;

// A board-like scene of 300 colliders: 100 tiles under a board scaled 0.9, 3 tray pieces of 9
// blocks each under a tray scaled 0.6 (each piece with a sorting group), and 173 loose colliders
// spread over the same area.
void BuildColliderScene() {
    GameObject* board = Scene::CreateObject("Board");
    // Tiles sit one local unit apart, so the scale puts them 0.9 apart in the world: their centres
    // run from -4.5 to -4.5 + 9 * 0.9 = 3.6 in x, and from -2 to 6.1 in y.
    board->transform()->localScale({0.9f, 0.9f, 1});
    board->transform()->localPosition({-4.5f, -2, 0});
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            GameObject* tile = Scene::CreateObject("Tile");
            tile->transform()->SetParent(board->transform(), false);
            tile->transform()->localPosition({static_cast<float>(x), static_cast<float>(y), 0});
            tile->AddComponent<Engine::SpriteRenderer>()->sortingOrder(0);
            tile->AddComponent<Engine::BoxCollider2D>()->size({0.95f, 0.95f});
        }
    }
    GameObject* tray = Scene::CreateObject("Tray");
    tray->transform()->localPosition({0, -7, 0});
    tray->transform()->localScale({0.6f, 0.6f, 1});
    for (int p = 0; p < 3; ++p) {
        GameObject* piece = Scene::CreateObject("Piece");
        piece->transform()->SetParent(tray->transform(), false);
        // Pieces stand at -4, 0 and 4 in tray units, which the 0.6 scale turns into -2.4, 0 and
        // 2.4.
        piece->transform()->localPosition({(p - 1) * 4.0f, 0, 0});
        piece->AddComponent<Engine::SortingGroup>()->sortingOrder(1);
        for (int b = 0; b < 9; ++b) {
            GameObject* block = Scene::CreateObject("Block");
            block->transform()->SetParent(piece->transform(), false);
            // Lays the nine blocks out as a 3 by 3 square centred on the piece: b = 5 gives column
            // 5 % 3 - 1 = 1 and row 5 / 3 - 1 = 0.
            block->transform()->localPosition(
                {static_cast<float>(b % 3 - 1), static_cast<float>(b / 3 - 1), 0});
            block->AddComponent<Engine::SpriteRenderer>()->sortingOrder(2);
            block->AddComponent<Engine::BoxCollider2D>();
        }
    }
    // A fixed seed gives the same loose positions on every run, which keeps results comparable.
    Engine::Random::InitState(3);
    // Subtracts the 100 tiles and 27 tray blocks, so the total stays 300; change this along with
    // either loop above.
    for (int i = 0; i < 300 - 100 - 27; ++i) {
        GameObject* loose = Scene::CreateObject("Loose");
        loose->transform()->localPosition(
            {Engine::Random::Range(-5.0f, 5.0f), Engine::Random::Range(-9.0f, 9.0f), 0});
        loose->AddComponent<Engine::BoxCollider2D>()->size({0.5f, 0.5f});
    }
}

void BM_EnginePointQuery300Colliders(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    BuildColliderScene();
    player.Step(1.0f / 60);
    std::vector<Vector2> points;
    // Seeding again makes the points independent of how many numbers the scene drew. They cover
    // the same ranges as the loose colliders and are drawn before measuring starts.
    Engine::Random::InitState(11);
    for (int i = 0; i < 256; ++i) {
        points.emplace_back(Engine::Random::Range(-5.0f, 5.0f), Engine::Random::Range(-9.0f, 9.0f));
    }
    // Captured by reference, so every query is handed the same vector, with room for 16 hits
    // reserved up front.
    std::vector<Engine::Collider2D*> hits;
    hits.reserve(16);
    const double median = Bench::MeasurePointQueries(
        state, points, [&hits](Vector2 point) { return Engine::Physics2D::OverlapPointAll(point, hits); });
    // There is no floor to compare with here, hence the empty peer name and the NaN in place of a
    // ratio.
    Bench::Report({"engine: point query over 300 colliders",
                   median,
                   "us",
                   Bench::Target::AtMost(5),
                   "",
                   std::numeric_limits<double>::quiet_NaN(),
                   {}});
}
BENCHMARK(BM_EnginePointQuery300Colliders)->MinTime(1.0)->UseRealTime();

void BM_EngineHeadlessFrame300Objects(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    // The callback is empty, so this benchmark adds nothing of its own to the field's objects.
    Bench::BuildDriftingField([](GameObject*) {});
    player.Step(1.0f / 60);  // every behaviour starts
    const double median = Bench::MeasureFrames(state, player);
    Bench::Report({"engine: headless frame, 300 objects with behaviour and collider",
                   median,
                   "us",
                   Bench::Target::AtMost(50),
                   "",
                   std::numeric_limits<double>::quiet_NaN(),
                   {}});
}
BENCHMARK(BM_EngineHeadlessFrame300Objects)->MinTime(1.0)->UseRealTime();

}  // namespace
