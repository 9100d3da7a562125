// The board check after a move when no tray piece fits anywhere (every piece walks the whole
// board), and the booster's colour removal of a full board of one colour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "ecs/Systems.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "game/data/GameData.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Systems/CheckBoardSystem.h"
#include "game/rules/Systems/RemoveBlocksByColorSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fresh singletons, the shipped configuration, a player for the clocks, the factory over the
// shared contexts and a running session.
class ShippedBoard {
public:
    ShippedBoard() {
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        for (const char* path : DataProvider::ConfigFiles) {
            ConfigManager::LoadFile(path);
        }
        player_.emplace();
        EntityService::singleton().Initialize(Contexts::sharedInstance());
        if (ok()) {
            game().SetGameSession(std::make_shared<GameSessionData>());
            board = factory().CreateBoard({10, 10}, nullptr);
            tray = factory().CreatePieceTray();
        }
    }
    ~ShippedBoard() { player_.reset(); }
    ShippedBoard(const ShippedBoard&) = delete;
    ShippedBoard& operator=(const ShippedBoard&) = delete;

    bool ok() const { return ConfigManager::IsConfigEntityLoaded("board"); }
    GameContext& game() { return Contexts::sharedInstance().game(); }
    EntityService& factory() { return EntityService::singleton(); }

    GameEntity* board = nullptr;
    GameEntity* tray = nullptr;

private:
    Bench::QuietSingletons quiet_;
    std::optional<Engine::Player> player_;
};

// Three pieces that fit nowhere on a board full but for isolated cells: the check walks every
// anchor of the board once per piece.
void BM_BoardCheck_NoPieceFits(benchmark::State& state) {
    ShippedBoard shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            // Free: every third cell of every other column, never two side by side.
            if (!(x % 2 == 0 && (y + x) % 3 == 0)) {
                (void)shipped.factory().CreateBlock(shipped.board, "normal_block", {x, y}, 1);
            }
        }
    }
    const char* pieces[] = {"piece_2", "piece_3", "piece_corner_3"};
    for (int slot = 0; slot < 3; ++slot) {
        shipped.tray->grid().array(slot, 0) = shipped.factory().CreatePiece(
            ConfigManager::GetConfigEntity(pieces[slot]), shipped.tray, {slot, 0}, {1, 1, 1}, slot);
    }
    CheckBoardSystem system(Contexts::sharedInstance());
    if (system.CheckBoard()) {
        state.SkipWithError("a piece fits");
        return;
    }
    auto check = [&] { benchmark::DoNotOptimize(system.CheckBoard()); };
    for (auto _ : state) {
        check();
    }
    std::vector<double> samples;
    for (int r = 0; r < 200; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) {
            check();
        }
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() / 100);
    }
    const double us = Bench::MedianOf(std::move(samples)) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"board check: CheckBoard, three pieces that fit nowhere on a nearly full 10x10 board", us,
                   "us", Bench::Target::AtMost(15), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_BoardCheck_NoPieceFits)->Unit(benchmark::kMicrosecond);

// One pass of the colour removal over a full board of that colour: 100 blocks leave at once. The
// board is put back between passes, outside the timing.
void BM_BoardCheck_RemoveColorFullBoard(benchmark::State& state) {
    ShippedBoard shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    std::vector<GameEntity*> blocks;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            blocks.push_back(shipped.factory().CreateBlock(shipped.board, "normal_block", {x, y}, 2));
        }
    }
    Ecs::Systems systems;
    systems.Add(std::make_unique<RemoveBlocksByColorSystem>(Contexts::sharedInstance()));
    systems.Initialize();
    PlayerContext& player = Contexts::sharedInstance().player();
    auto pass = [&] {
        GameEntity* command = shipped.game().CreateEntity();
        command->AddRemoveBlocksByColorCommand(2);
        const auto start = Clock::now();
        systems.Execute();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (GameEntity* block : blocks) {
            block->isRemovedFromGrid(false);
            shipped.board->grid().array(block->gridPosition().value.x(), block->gridPosition().value.y()) =
                block;
        }
        command->Destroy();
        for (PlayerEntity* save : player.GetEntities(PlayerMatcher::SaveLevelCommand())) {
            save->Destroy();
        }
        return seconds;
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass());
    }
    std::vector<double> samples;
    for (int r = 0; r < 300; ++r) {
        samples.push_back(pass());
    }
    const double us = Bench::MedianOf(std::move(samples)) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"booster: RemoveBlocksByColorSystem pass, 100 blocks of the colour on the board", us, "us",
                   Bench::Target::AtMost(100), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_BoardCheck_RemoveColorFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
