/*
 * Times a PreferenceStore on disk and in memory, and the frame cost of a Player that carries
 * 10,000 coroutines. The store benchmarks each make a temporary folder and fill a fresh store with
 * 1,000 mixed keys before their loop, so filling is not counted. The frame benchmarks start their
 * coroutines on a single host, then call Step once per iteration. Their clock starts after that
 * setup, and NanosPerTask divides the elapsed time by frames and tasks.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Format.h"
#include "bench/BenchSupport.h"
#include "engine/Coroutine.h"
#include "engine/Player.h"
#include "engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// The remainder of i by 3 picks the value's type, and the benchmarks below depend on it: key_0 and
// key_501 hold ints (501 % 3 is 0), key_500 holds a string (500 % 3 is 2). Changing the cycle
// means choosing their keys again.
void FillStore(Engine::PreferenceStore& store, int keys) {
    for (int i = 0; i < keys; ++i) {
        std::string key = Base::Format("key_{0}", i);
        switch (i % 3) {
            case 0:
                store.SetInt(key, i);
                break;
            case 1:
                store.SetFloat(key, static_cast<float>(i) * 0.5f);
                break;
            default:
                store.SetString(key, Base::Format("a text value of key {0} of moderate length", i));
                break;
        }
    }
}

// Saving 1,000 keys: the full atomic replace (write, flush to disk, rename, flush the folder).
void BM_PreferenceStoreSave1000Keys(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it.
    Bench::TempFolder folder("tessara-bench");
    Engine::PreferenceStore store(folder.Path() / "prefs.dat");
    FillStore(store, 1000);
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        store.SetInt("key_0", ++n);  // each save writes changed content
        // The clock encloses Save alone; SetInt above counts in the benchmark's own time but not
        // in these percentiles.
        const auto start = std::chrono::steady_clock::now();
        bool ok = store.Save();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = Bench::Percentile(micros, 0.5);
    state.counters["p99_us"] = Bench::Percentile(micros, 0.99);
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder.Path() / "prefs.dat"));
}
// Wall time is used because waiting for the disk hardly shows in CPU time.
BENCHMARK(BM_PreferenceStoreSave1000Keys)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_PreferenceStoreGetCachedInt(benchmark::State& state) {
    Bench::TempFolder folder("tessara-bench");
    Engine::PreferenceStore store(folder.Path() / "prefs.dat");
    FillStore(store, 1000);
    const std::string key = "key_501";  // among 1,000 keys
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(key, -1));
    }
}
BENCHMARK(BM_PreferenceStoreGetCachedInt);

void BM_PreferenceStoreSetCachedInt(benchmark::State& state) {
    Bench::TempFolder folder("tessara-bench");
    Engine::PreferenceStore store(folder.Path() / "prefs.dat");
    FillStore(store, 1000);
    // Built once outside the loop, so formatting or allocating the key is not measured.
    const std::string key = "key_501";
    int n = 0;
    for (auto _ : state) {
        // The counter makes each call store a value different from the last; nothing is saved in
        // this loop.
        store.SetInt(key, ++n);
    }
    benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_PreferenceStoreSetCachedInt);

void BM_PreferenceStoreGetCachedString(benchmark::State& state) {
    Bench::TempFolder folder("tessara-bench");
    Engine::PreferenceStore store(folder.Path() / "prefs.dat");
    FillStore(store, 1000);
    const std::string key = "key_500";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetString(key));
    }
}
BENCHMARK(BM_PreferenceStoreGetCachedString);

class TaskHost : public Engine::Behaviour {};

// Reads the clock itself, so call it straight after the loop. For example, 2 seconds over 100
// frames with 10,000 tasks gives 2e9 / 100 / 10000 = 2000 ns. Zero frames give 0 instead of a
// division by zero.
double NanosPerTask(std::chrono::steady_clock::time_point start, benchmark::IterationCount frames,
                    int tasks) {
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return frames > 0 ? ns / static_cast<double>(frames) / tasks : 0.0;
}

Engine::Coroutine WaitLong(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
}
Engine::Coroutine WaitLongRealtime(float seconds) {
    co_await Engine::WaitForSecondsRealtime{seconds};
}
// Never finishes by itself, so the number of resumed tasks stays constant from frame to frame.
Engine::Coroutine EveryFrame() {
    for (;;) {
        co_await Engine::NextFrame{};
    }
}

// One frame with 10,000 tasks waiting; the counter is the frame's cost per waiting task.
// kind 0: waits in game time; 1: waits in real time; 2: waits in game time at a time scale of 0.
void BM_FrameTickWith10000WaitingTasks(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    constexpr int kTasks = 10000;
    Engine::Player player;
    auto* host = player.CreateObject("host")->AddComponent<TaskHost>();
    for (int i = 0; i < kTasks; ++i) {
        // A billion seconds is over thirty years, and a frame advances by 1/60 s, so no wait runs
        // out during the measurement and each frame meets the full load.
        const float seconds = 1e9f + static_cast<float>(i);
        host->StartCoroutine(kind == 1 ? WaitLongRealtime(seconds) : WaitLong(seconds));
    }
    if (kind == 2) {
        player.timeScale(0.0f);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        player.Step(1.0f / 60.0f);
    }
    state.counters["ns_per_waiting_task"] = NanosPerTask(start, state.iterations(), kTasks);
    // Read after the loop: a figure below 10,000 would show that tasks ended while being measured.
    state.counters["tasks"] = static_cast<double>(player.RunningCoroutines());
}
BENCHMARK(BM_FrameTickWith10000WaitingTasks)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

// For comparison: 10,000 tasks that each resume every frame (a NextFrame loop).
void BM_FrameTickWith10000TasksResumedEachFrame(benchmark::State& state) {
    constexpr int kTasks = 10000;
    Engine::Player player;
    auto* host = player.CreateObject("host")->AddComponent<TaskHost>();
    for (int i = 0; i < kTasks; ++i) {
        host->StartCoroutine(EveryFrame());
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        player.Step(1.0f / 60.0f);
    }
    state.counters["ns_per_task"] = NanosPerTask(start, state.iterations(), kTasks);
}
BENCHMARK(BM_FrameTickWith10000TasksResumedEachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
