#pragma once

// The menus' present-and-transition measurement: two menus presented in turn, each Present timed,
// then the frames while the one leaves and the other comes, each timed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "engine/Tween/Tween.h"
#include "game/menus/MenuSystem/MenuManager.h"

namespace Bench {

struct MenuTurns {
    // Microseconds of each Present, and of each frame after it.
    std::vector<double> presents;
    std::vector<double> frames;

    double presentMedian() const { return Percentile(presents, 0.5); }
    double frameMedian() const { return Percentile(frames, 0.5); }

    // Both medians into the summary, under these names, each with its target.
    void Report(const char* presentName, Target presentTarget, const char* frameName,
                Target frameTarget) const {
        const double none = std::numeric_limits<double>::quiet_NaN();
        Bench::Report({presentName, presentMedian(), "us", presentTarget, "", none, {}});
        Bench::Report({frameName, frameMedian(), "us", frameTarget, "", none, {}});
    }

    // Per iteration: Second presented over First, or First over Second, in turn (First is shown
    // when it begins), then framesAfter frames of 1/60 s, enough for both transitions to end. The
    // medians are set as the counters "present_median_us" and "frame_median_us".
    template <class First, class Second>
    static MenuTurns Measure(benchmark::State& state, Engine::Player& player,
                             Corvane::MenuSystem::MenuManager& manager, int framesAfter) {
        using Clock = std::chrono::steady_clock;
        MenuTurns turns;
        bool toSecond = true;
        for (auto _ : state) {
            auto start = Clock::now();
            if (toSecond) {
                manager.Present<Second>(false);
            } else {
                manager.Present<First>(false);
            }
            turns.presents.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            toSecond = !toSecond;
            for (int i = 0; i < framesAfter; ++i) {
                start = Clock::now();
                player.Step(1.0f / 60.0f);
                turns.frames.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        }
        benchmark::DoNotOptimize(Engine::Tween::tweensRunning());
        state.counters["present_median_us"] = turns.presentMedian();
        state.counters["frame_median_us"] = turns.frameMedian();
        return turns;
    }
};

}  // namespace Bench
