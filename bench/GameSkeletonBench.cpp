// The game's skeleton: loading the shipped configuration files, start-up with every slot of the
// later services empty, and a frame without a game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "game/data/GameData.h"
#include "game/model/Contexts.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Services/DataProvider.h"

namespace {

using Clock = std::chrono::steady_clock;

// The seven files DataProvider loads, as ConfigManager::LoadFile reads them, into fresh contexts
// each time; beside the JSON library's ordered parse of the same seven texts.
void BM_Game_LoadShippedConfiguration(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    std::vector<std::string> texts;
    for (const char* path : DataProvider::ConfigFiles) {
        auto asset = Engine::Resources::LoadText(path);
        if (!asset) {
            state.SkipWithError("the game's resources are not built");
            return;
        }
        texts.push_back(asset->text());
    }
    auto load = [] {
        for (const char* path : DataProvider::ConfigFiles) {
            ConfigManager::LoadFile(path);
        }
    };
    auto parse = [&texts] {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        Contexts::sharedInstance(nullptr);
        (void)Contexts::sharedInstance();
        state.ResumeTiming();
        load();
    }
    std::vector<double> ours;
    std::vector<double> peer;
    for (int round = 0; round < 200; ++round) {
        Contexts::sharedInstance(nullptr);
        (void)Contexts::sharedInstance();
        const auto a = Clock::now();
        load();
        ours.push_back(Bench::SecondsSince(a));
        const auto b = Clock::now();
        parse();
        peer.push_back(Bench::SecondsSince(b));
    }
    const double ms = Bench::MedianOf(ours) * 1e3;
    const double parseMs = Bench::MedianOf(peer) * 1e3;
    state.counters["load_ms"] = ms;
    state.counters["parse_ms"] = parseMs;
    Bench::Report({"game: LoadFile of the seven shipped configuration files", ms, "ms",
                   Bench::Target::AtMost(2), "nlohmann ordered parse of the same texts", ms / parseMs,
                   Bench::Target::Any()});
}
BENCHMARK(BM_Game_LoadShippedConfiguration)->Unit(benchmark::kMicrosecond);

// From Main created to the callback of start-up (the game started), with every slot of the later
// services empty: the frames it takes and the CPU time of the thread.
void BM_Game_StartUpWithEmptySlots(benchmark::State& state) {
    std::vector<double> cpu;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Bench::HeadlessGame> game;
        game.emplace("tessara-bench-game");
        state.ResumeTiming();
        const double before = Bench::ThreadCpuSeconds();
        const int took = game->BuildAndStart();
        cpu.push_back(Bench::ThreadCpuSeconds() - before);
        state.PauseTiming();
        if (took < 0) {
            state.SkipWithError("the game did not start");
            return;
        }
        frames.push_back(took);
        game.reset();
        state.ResumeTiming();
    }
    const double ms = Bench::MedianOf(cpu) * 1e3;
    const double frameCount = Bench::MedianOf(frames);
    state.counters["cpu_ms"] = ms;
    state.counters["frames"] = frameCount;
    Bench::Report({"game: start-up to the game's start, later slots empty (CPU)", ms, "ms",
                   Bench::Target::AtMost(20), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
    Bench::Report({"game: start-up to the game's start, later slots empty (frames)", frameCount, "frames",
                   Bench::Target::AtMost(10), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_Game_StartUpWithEmptySlots)->Iterations(30)->Unit(benchmark::kMillisecond);

// One frame of the started game while no game is played: the system tree over empty contexts,
// the scene hub and the engine's frame.
void BM_Game_FrameWithoutAGame(benchmark::State& state) {
    Bench::HeadlessGame game("tessara-bench-game");
    if (game.BuildAndStart() < 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        game.Step();
    }
    for (auto _ : state) {
        game.Step();
    }
    std::vector<double> samples;
    for (int round = 0; round < 200; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) {
            game.Step();
        }
        samples.push_back(Bench::SecondsSince(start) / 100);
    }
    const double us = Bench::MedianOf(samples) * 1e6;
    state.counters["us_per_frame"] = us;
    Bench::Report({"game: a frame without a game", us, "us", Bench::Target::AtMost(10), "",
                   std::numeric_limits<double>::quiet_NaN(), Bench::Target::Any()});
}
BENCHMARK(BM_Game_FrameWithoutAGame)->Unit(benchmark::kMicrosecond);

}  // namespace
