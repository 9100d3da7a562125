#pragma once

// The whole game on a fresh headless player, for the benchmarks that run it: every process-wide
// singleton reset, the console log off, a temporary data folder, the game's resource tree, a
// 1080 x 1920 screen and no deployment settings. Nothing records or captures on the way, so the
// frames cost what the program's do. Destroying it destroys the player (and the scene) and resets
// every singleton again. Beside it, the clocks these benchmarks read and the measurement of a move.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "game/app/GameScene.h"
#include "game/app/Main.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/data/GameData.h"

namespace Bench {

// CPU seconds of this thread.
inline double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall seconds since from.
inline double SecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The names and targets of the three figures of a move: the median frames of a run (no target),
// the median CPU of a frame and its 99th percentile, in unit ("us" or "ms").
struct MoveFigures {
    const char* frames;
    const char* median;
    Target medianTarget;
    const char* p99;
    Target p99Target;
    const char* unit;
};

// One move measured frame by frame. Per iteration: prepare() untimed (false when the board
// could not be laid out), then move(frameCpu) timed, which appends each frame's CPU seconds and
// gives the run's frames (-1 when it did not settle), then ended() whether the run ended as it
// should; a failed run ends the benchmark with the message that fits. Then the three figures into
// the summary, and as the counters "frames", "median_<unit>" and "p99_<unit>".
template <class Prepare, class Move, class Ended>
void MeasureMove(benchmark::State& state, Prepare prepare, Move move, Ended ended, const char* notPrepared,
                 const char* notEnded, const MoveFigures& figures) {
    std::vector<double> frameCpu;
    std::vector<double> moveFrames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepare()) {
            state.SkipWithError(notPrepared);
            return;
        }
        state.ResumeTiming();
        const int frames = move(frameCpu);
        if (frames < 0 || !ended()) {
            state.SkipWithError(notEnded);
            return;
        }
        moveFrames.push_back(frames);
    }
    const double perSecond = std::string_view(figures.unit) == "us" ? 1e6 : 1e3;
    const double median = Percentile(frameCpu, 0.5) * perSecond;
    const double p99 = Percentile(frameCpu, 0.99) * perSecond;
    const double frames = MedianOf(moveFrames);
    state.counters["frames"] = frames;
    state.counters[std::string("median_") + figures.unit] = median;
    state.counters[std::string("p99_") + figures.unit] = p99;
    const double none = std::numeric_limits<double>::quiet_NaN();
    Report({figures.frames, frames, "frames", Target::Any(), "", none, Target::Any()});
    Report({figures.median, median, figures.unit, figures.medianTarget, "", none, Target::Any()});
    Report({figures.p99, p99, figures.unit, figures.p99Target, "", none, Target::Any()});
}

class HeadlessGame {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // folderName names the data folder ("<folderName>-XXXXXX" under the temporary directory).
    explicit HeadlessGame(std::string_view folderName) : data_(folderName) {
        ::Base::ResetAllSingletons();
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Application::SetDataPath(data_.Path().string());
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        Engine::Screen::SetSize(1080, 1920);
        player_.emplace();
        ServiceSettings::UseDeployment(ServiceSettings::Deployment{std::filesystem::path(), false});
    }
    ~HeadlessGame() {
        player_.reset();
        ::Base::ResetAllSingletons();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Builds the scene as the program does; its Main.
    Main* Build() {
        main_ = GameScene::Build().main;
        return main_;
    }
    // Build, then steps until Main's start-up has run its callback (the game controller exists),
    // at most maxFrames frames; the frames it took, or -1 when it did not start.
    int BuildAndStart(int maxFrames = 100) {
        Build();
        for (int frames = 0;; ++frames) {
            if (main_->gameController() != nullptr) {
                return frames;
            }
            if (frames == maxFrames) {
                return -1;
            }
            Step();
        }
    }

    // BuildAndStart, one frame more, then Main asked to play the level as the main menu's Play
    // asks it; whether the game started.
    [[nodiscard]] bool StartAndPlay(const std::string& level, int maxFrames = 100) {
        if (BuildAndStart(maxFrames) < 0) {
            return false;
        }
        Step();
        main_->Play(level);
        return true;
    }

    // Steps frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            player_->Step(kFrameSeconds);
        }
    }

    Engine::Player& player() { return *player_; }
    // Main as Build made it (nullptr before).
    Main* main() const { return main_; }

private:
    TempFolder data_;
    std::optional<Engine::Player> player_;
    Main* main_ = nullptr;
};

}  // namespace Bench
