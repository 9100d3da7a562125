// The tray refill: three new pieces drawn from the shipped level's weights and colour pools, with
// their fly-in animations (no data service is registered, so the saved game is not written).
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
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Systems/GenerateNewPiecesSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Empties the tray: its pieces, their blocks and the animations made for them.
void ClearTray(GameContext& game, AnimationContext& animation, GameEntity* tray) {
    // The tray is read as a single row: x walks its width and y stays 0, so a piece held in any
    // other row would be left in place.
    for (int x = 0; x < tray->grid().array.width(); ++x) {
        GameEntity* piece = tray->grid().array(x, 0).Get();
        if (piece == nullptr) {
            continue;
        }
        // The slot is emptied before the piece goes, so the tray never holds a destroyed piece;
        // the local pointer still reaches it for the steps below.
        tray->grid().array(x, 0) = nullptr;
        // This refers to the piece's own grid and is no copy, so the piece may be destroyed only
        // after the loop over its cells.
        const auto& cells = piece->grid().array;
        for (int i = 0; i < cells.width(); ++i) {
            for (int j = 0; j < cells.height(); ++j) {
                // A cell of the piece's grid may be empty, and is then skipped.
                if (GameEntity* block = cells(i, j).Get()) {
                    block->Destroy();
                }
            }
        }
        piece->Destroy();
    }
    (void)game;
    // Takes every entity of the animation context, not just those tied to this tray.
    for (AnimationEntity* a : animation.GetEntities()) {
        a->Destroy();
    }
}

// A refill of three pieces into an empty tray of the shipped default level.
void BM_Level_TrayRefillThreePieces(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    for (const char* path : DataProvider::ConfigFiles) {
        ConfigManager::LoadFile(path);
    }
    // The same level name goes into the session's levelId below, so the loaded level and the
    // session agree.
    ConfigManager::LoadFile(std::string(Constants::ResourceKeys::LEVEL_FOLDER) +
                            Constants::Game::DEFAULT_LEVEL);
    // Held in an optional so that the player can be ended by hand at the bottom, after the system
    // is gone but while `quiet` still lives.
    std::optional<Engine::Player> player;
    player.emplace();
    Contexts& contexts = Contexts::sharedInstance();
    EntityService::singleton().Initialize(contexts);
    GameContext& game = contexts.game();
    auto data = std::make_shared<GameSessionData>();
    data->levelId = Constants::Game::DEFAULT_LEVEL;
    game.SetGameSession(data)->AddScore(0);
    (void)EntityService::singleton().CreateBoard({10, 10}, nullptr);
    GameEntity* tray = EntityService::singleton().CreatePieceTray();
    if (tray == nullptr) {
        state.SkipWithError("no tray");
        return;
    }
    {
        GenerateNewPiecesSystem system(contexts);
        for (auto _ : state) {
            system.GeneratePieces();
            // Clearing is kept out of the timing, yet has to happen in each iteration so that the
            // next refill finds an empty tray.
            state.PauseTiming();
            ClearTray(game, contexts.animation(), tray);
            state.ResumeTiming();
        }
        // The summary's figure comes from these 300 rounds, not from the loop above, so it carries
        // no cost of pausing and resuming the timer.
        std::vector<double> samples;
        for (int round = 0; round < 300; ++round) {
            const auto start = Clock::now();
            system.GeneratePieces();
            // The clock is read before push_back runs, so growth of the vector is not counted.
            samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            ClearTray(game, contexts.animation(), tray);
        }
        // Samples are in seconds, so a median of 0.00005 gives 50 us; a few slow rounds hardly
        // move a median.
        const double us = Bench::MedianOf(std::move(samples)) * 1e6;
        state.counters["us"] = us;
        // The target is in the unit of the figure, 100 us. There is no peer to compare with, hence
        // the empty name and the NaN ratio.
        Bench::Report({"level: tray refill of three pieces, save excluded", us, "us",
                       Bench::Target::AtMost(100), "", std::nan(""), Bench::Target::Any()});
    }
    player.reset();
}
BENCHMARK(BM_Level_TrayRefillThreePieces)->Unit(benchmark::kMicrosecond);

}  // namespace
