// The touch input in the running game: what lies under a finger over the shipped level's board
// and tray, and a whole frame while a held piece follows the finger.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Transform.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/InputUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

// A headless game playing the default level, its tray filled and still.
class PlayingGame {
public:
    // Whether the game started and its tray filled within a few seconds of frames.
    bool Start() {
        if (!game_.StartAndPlay(Constants::Game::DEFAULT_LEVEL, 600)) {
            return false;
        }
        for (int frame = 0; frame < 600; ++frame) {
            if (Ready()) {
                Step();
                return true;
            }
            Step();
        }
        return false;
    }
    void Step() { game_.Step(); }
    GameEntity* Piece(int slot) { return game().pieceTrayEntity()->grid().array(slot, 0).Get(); }
    static Vector3 WorldOf(GameEntity* entity) {
        return entity->view().controller.Get()->transform()->position();
    }
    GameContext& game() { return Contexts::sharedInstance().game(); }
    Engine::TouchInjector& touch() {
        if (!touch_) {
            touch_.emplace();
        }
        return *touch_;
    }

private:
    bool Ready() {
        GameEntity* tray = game().pieceTrayEntity();
        if (tray == nullptr) {
            return false;
        }
        for (int slot = 0; slot < 3; ++slot) {
            GameEntity* piece = tray->grid().array(slot, 0).Get();
            if (piece == nullptr || !piece->hasView() || piece->hasAnimatingEntity()) {
                return false;
            }
        }
        return true;
    }

    Bench::HeadlessGame game_{"tessara-bench-input"};
    std::optional<Engine::TouchInjector> touch_;
};

// The point query under a finger on the middle tray piece, with the board's 100 tile colliders
// and the three pieces' colliders live.
void BM_Input_RaycastEntitiesOverBoardAndTray(benchmark::State& state) {
    PlayingGame game;
    if (!game.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const Vector3 at = PlayingGame::WorldOf(game.Piece(1));
    if (InputUtils::GetRaycastEntities(at).empty()) {
        state.SkipWithError("nothing under the piece");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(InputUtils::GetRaycastEntities(at));
    }
    std::vector<double> samples;
    for (int round = 0; round < 200; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(InputUtils::GetRaycastEntities(at));
        }
        samples.push_back(Bench::SecondsSince(start) / 1000);
    }
    const double us = Bench::MedianOf(samples) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"input: entities under a finger over the full board and tray", us, "us",
                   Bench::Target::AtMost(20), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Input_RaycastEntitiesOverBoardAndTray)->Unit(benchmark::kMicrosecond);

// A whole frame of the running game while a picked piece follows a moving finger: the touch
// layer, the controller, the input systems, the views and animations.
void BM_Input_FrameWhileDraggingAPiece(benchmark::State& state) {
    PlayingGame game;
    if (!game.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    game.touch().DownAtWorld(PlayingGame::WorldOf(game.Piece(1)));
    game.Step();
    if (!game.Piece(1)->isSelected()) {
        state.SkipWithError("the piece was not picked");
        return;
    }
    int n = 0;
    auto moves = [&game, &n](int frames) {
        for (int i = 0; i < frames; ++i, ++n) {
            game.touch().MoveToWorld(Vector3(-2.0f + 0.01f * static_cast<float>(n % 400), 1.0f, 0.0f));
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        moves(1);
        state.ResumeTiming();
        game.Step();
    }
    std::vector<double> samples;
    for (int round = 0; round < 300; ++round) {
        moves(1);
        const auto start = Clock::now();
        game.Step();
        samples.push_back(Bench::SecondsSince(start));
    }
    if (!game.Piece(1)->isSelected()) {
        state.SkipWithError("the piece was let go during the frames");
        return;
    }
    const double us = Bench::MedianOf(samples) * 1e6;
    std::sort(samples.begin(), samples.end());
    const double p99 = samples[samples.size() * 99 / 100] * 1e6;
    state.counters["us_median"] = us;
    state.counters["us_p99"] = p99;
    Bench::Report({"input: a frame of the game while a held piece follows the finger (median)", us, "us",
                   Bench::Target::AtMost(200), "", std::nan(""), Bench::Target::Any()});
    Bench::Report({"input: a frame of the game while a held piece follows the finger (p99)", p99, "us",
                   Bench::Target::AtMost(1000), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Input_FrameWhileDraggingAPiece)->Unit(benchmark::kMicrosecond);

}  // namespace
