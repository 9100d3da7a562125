// The debug console's board fill: FillBoard on an empty 10 x 10 board of the shipped
// configuration (every cell gets a block, its scale animation, and the pending placement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "game/data/GameData.h"
#include "game/debug/DebugOptions.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/DataProvider.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each FillBoard is timed twice: by the library over the loop, and by a steady clock into samples,
// whose median becomes the reported figure. Every pass needs an empty board, so the last fill is
// undone before the next one starts.
void BM_DebugOptions_FillEmpty10x10Board(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    for (const char* path : DataProvider::ConfigFiles) {
        ConfigManager::LoadFile(path);
    }
    // Checked once after the whole list is loaded; without the "board" entity the run is skipped
    // before any player or board exists.
    if (!ConfigManager::IsConfigEntityLoaded("board")) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    // Held in an optional so that it can be ended by hand after the last clearing; an early return
    // ends it through the destructor.
    std::optional<Engine::Player> player;
    player.emplace();
    Contexts& contexts = Contexts::sharedInstance();
    EntityService::singleton().Initialize(contexts);
    GameContext& game = contexts.game();
    game.SetGameSession(std::make_shared<GameSessionData>());
    const std::vector<PieceConfigBlock> tiles;
    GameEntity* board = EntityService::singleton().CreateBoard({10, 10}, &tiles);
    if (board == nullptr) {
        state.SkipWithError("no board");
        return;
    }
    // Back to an empty board: the new blocks, their animations and the placement go.
    auto empty = [&] {
        contexts.animation().DestroyAllEntities();
        // There may be no pending placement, as on the first pass, before any fill.
        if (GameEntity* command = game.placeBlocksCommandEntity()) {
            command->Destroy();
        }
        auto& grid = board->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (GameEntity* block = grid(x, y).Get()) {
                    // The cell is cleared before its block is destroyed, so the grid doesn't refer
                    // to a destroyed entity.
                    grid(x, y) = {};
                    block->Destroy();
                }
            }
        }
    };
    DebugOptions& options = DebugOptions::Instance();
    std::vector<double> samples;
    for (auto _ : state) {
        // Clearing stays out of both timings: the library's is paused, and the steady clock starts
        // only after it resumes.
        state.PauseTiming();
        empty();
        state.ResumeTiming();
        const auto start = Clock::now();
        options.FillBoard();
        // The elapsed time is computed before push_back runs, so growth of the vector isn't in the
        // sample.
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    empty();
    // Seconds to milliseconds: a median of 0.0004 s gives 0.4, within the target of 1.
    const double ms = Bench::MedianOf(std::move(samples)) * 1e3;
    state.counters["ms"] = ms;
    Bench::Report({"debug: FillBoard on an empty 10x10 board", ms, "ms", Bench::Target::AtMost(1), "",
                   std::nan(""), Bench::Target::Any()});
    player.reset();
}
BENCHMARK(BM_DebugOptions_FillEmpty10x10Board)->Unit(benchmark::kMicrosecond);

}  // namespace
