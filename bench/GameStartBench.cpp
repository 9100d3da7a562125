// The program's start and its window: from the scene built to the first frame of the first game
// (headless, CPU time; and offscreen at the window's size, wall time, as the player waits for it),
// and the frame time of the offscreen window at 1080 x 1920 over a full board and a full tray.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/EntityService.h"
#include "tests/game/support/MainMenuPlayButton.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program on a fresh player and data folder, without deployment settings: headless, or with
// the SDL back ends offscreen at the given size.
class Program {
public:
    Program() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
    ~Program() { platform_.Close(); }

    [[nodiscard]] bool OpenWindow(int width, int height) {
        Engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.offscreen = true;
        return platform_.Open(game_.player(), settings);
    }

    // The scene as the program builds it.
    void Build() { game_.Build(); }

    // Whether the first game is on screen: its board and a full tray exist (their views are made
    // in the frame that makes them, and drawn at its end).
    static bool Playing() {
        GameContext& game = Contexts::sharedInstance().game();
        if (!game.isBoard() || !game.isPieceTray()) {
            return false;
        }
        const auto& tray = game.pieceTrayEntity()->grid().array;
        for (int x = 0; x < 3; ++x) {
            if (tray(x, 0).Get() == nullptr) {
                return false;
            }
        }
        return true;
    }

    // The player presses Play as soon as the main menu has appeared (once).
    void PressPlayWhenShown() {
        if (played_) {
            return;
        }
        if (Engine::Button* play = GameTestSupport::MainMenuPlayButton(Main::Instance())) {
            played_ = true;
            play->onClick().Invoke();
        }
    }

    // Steps until the first game is on screen: the frames it took, or -1 after 300.
    int StepUntilPlaying() {
        for (int frames = 1; frames <= 300; ++frames) {
            Step();
            PressPlayWhenShown();
            if (Playing()) {
                return frames;
            }
        }
        return -1;
    }

    void Step() { game_.Step(); }
    Engine::Sdl::SdlPlatform& platform() { return platform_; }

private:
    Bench::HeadlessGame game_{"tessara-bench-start"};
    Engine::Sdl::SdlPlatform platform_;
    bool played_ = false;
};

// Headless, every later slot empty: CPU time of the thread from the scene built to the end of the
// first frame of the first game.
void BM_GameStart_ToTheFirstFrameHeadless(benchmark::State& state) {
    std::vector<double> cpu;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Program> program;
        program.emplace();
        state.ResumeTiming();
        const double before = Bench::ThreadCpuSeconds();
        program->Build();
        const int took = program->StepUntilPlaying();
        cpu.push_back(Bench::ThreadCpuSeconds() - before);
        state.PauseTiming();
        if (took < 0) {
            state.SkipWithError("the first game did not start");
            return;
        }
        frames.push_back(took);
        program.reset();
        state.ResumeTiming();
    }
    const double ms = Bench::MedianOf(cpu) * 1e3;
    state.counters["cpu_ms"] = ms;
    state.counters["frames"] = Bench::MedianOf(frames);
    Bench::Report({"game start: to the first frame of the first game, headless, later slots empty (CPU)", ms,
                   "ms", Bench::Target::AtMost(50), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_GameStart_ToTheFirstFrameHeadless)->Iterations(20)->Unit(benchmark::kMillisecond);

// The window's way: the SDL back ends opened (offscreen, at the program's window size), the scene
// built and the frames stepped at the program's pace until the first game's first frame is drawn.
// Wall time, the frames' pacing of 1/60 s included as the program's loop would spend it.
void BM_GameStart_ToTheFirstFrameShownInTheWindow(benchmark::State& state) {
    std::vector<double> wall;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Program> program;
        program.emplace();
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!program->OpenWindow(540, 960)) {
            state.SkipWithError("the offscreen canvas does not open");
            return;
        }
        program->Build();
        int frames = 0;
        bool playing = false;
        while (!playing && frames < 300) {
            const auto frameStart = Clock::now();
            program->Step();
            program->PressPlayWhenShown();
            ++frames;
            playing = Program::Playing();
            // The program's loop sleeps out the rest of each 1/60 s.
            const double spent = Bench::SecondsSince(frameStart);
            if (!playing && spent < 1.0 / 60.0) {
                std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
            }
        }
        wall.push_back(Bench::SecondsSince(start));
        state.PauseTiming();
        if (!playing) {
            state.SkipWithError("the first game did not start");
            return;
        }
        state.counters["frames"] = frames;
        program.reset();
        state.ResumeTiming();
    }
    const double ms = Bench::MedianOf(wall) * 1e3;
    state.counters["wall_ms"] = ms;
    Bench::Report({"game start: to the first frame shown in the window (offscreen 540x960, wall)", ms, "ms",
                   Bench::Target::AtMost(1000), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_GameStart_ToTheFirstFrameShownInTheWindow)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The window offscreen at 1080 x 1920 over the first game with every free board cell filled with
// a block and the tray full: the time of each whole frame (logic, views, the drawing) over 600
// frames, p99 and median, while nothing moves and while the middle piece circles over the board
// as a drag moves it; beside the same moving frames drawn whole each time.
void BM_GameWindow_FullBoardFrameOffscreen(benchmark::State& state) {
    Program program;
    if (!program.OpenWindow(1080, 1920)) {
        state.SkipWithError("the offscreen canvas does not open");
        return;
    }
    program.Build();
    if (program.StepUntilPlaying() < 0) {
        state.SkipWithError("the first game did not start");
        return;
    }
    GameContext& game = Contexts::sharedInstance().game();
    GameEntity* board = game.boardEntity();
    const auto& grid = board->grid().array;
    int colour = 0;
    for (int x = 0; x < grid.GetLength(0); ++x) {
        for (int y = 0; y < grid.GetLength(1); ++y) {
            if (grid(x, y).Get() == nullptr) {
                (void)EntityService::singleton().CreateBlock(board, "block", IntVector2(x, y), colour++ % 5);
            }
        }
    }
    for (int i = 0; i < 30; ++i) {
        program.Step();
    }
    // The middle piece, moved in the tray's space on a circle over the board.
    GameEntity* piece = game.pieceTrayEntity()->grid().array(1, 0).Get();
    const Vector3 home = piece->position().value;
    int frame = 0;
    auto drag = [&] {
        const float t = static_cast<float>(frame++) * 0.05f;
        piece->ReplacePosition(Vector3(3.0f * std::sin(t), 8.0f + 2.0f * std::cos(t), 0.0f));
    };
    auto measure = [&](const std::function<void()>& beforeFrame) {
        std::vector<double> frames;
        for (int i = 0; i < 600; ++i) {
            const auto start = Clock::now();
            beforeFrame();
            program.Step();
            frames.push_back(Bench::SecondsSince(start));
        }
        return frames;
    };
    std::vector<double> still;
    std::vector<double> moving;
    std::vector<double> whole;
    for (auto _ : state) {
        still = measure([] {});
        moving = measure(drag);
        whole = measure([&] {
            drag();
            program.platform().window().Invalidate();
        });
    }
    piece->ReplacePosition(home);
    const auto ms = [](const std::vector<double>& v, double p) { return Bench::Percentile(v, p) * 1e3; };
    state.counters["still_p99_ms"] = ms(still, 0.99);
    state.counters["drag_p99_ms"] = ms(moving, 0.99);
    state.counters["drag_median_ms"] = ms(moving, 0.5);
    state.counters["whole_p99_ms"] = ms(whole, 0.99);
    state.counters["whole_median_ms"] = ms(whole, 0.5);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    Bench::Report({"game window: full board and tray offscreen 1080x1920, still, p99 frame", ms(still, 0.99),
                   "ms", Bench::Target::AtMost(16.7), "", nan, Bench::Target::Any()});
    Bench::Report({"game window: full board and tray offscreen 1080x1920, piece dragged, p99 frame",
                   ms(moving, 0.99), "ms", Bench::Target::AtMost(16.7), "every frame drawn whole (p99)",
                   ms(whole, 0.99) / ms(moving, 0.99), Bench::Target::Any()});
    Bench::Report({"game window: full board and tray offscreen 1080x1920, piece dragged, median frame",
                   ms(moving, 0.5), "ms", Bench::Target::Any(), "every frame drawn whole (median)",
                   ms(whole, 0.5) / ms(moving, 0.5), Bench::Target::Any()});
}
BENCHMARK(BM_GameWindow_FullBoardFrameOffscreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
