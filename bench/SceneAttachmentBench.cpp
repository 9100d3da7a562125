#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchSupport.h"
#include "engine/Coroutine.h"
#include "engine/Player.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/core/Scene/TaskSchedulerService.h"

namespace {

using Corvane::Framework::Core::Scene::SceneAttachment;
using Corvane::Framework::Core::Scene::TaskSchedulerService;

constexpr int kTasks = 10000;

Engine::Coroutine WaitLong() {
    co_await Engine::WaitForSeconds{1.0e9f};
}

Engine::Coroutine EveryFrame() {
    while (true) {
        co_await Engine::NextFrame{};
    }
}

// Steps one frame, then frames back to back as the benchmark's iterations; the counter is a
// frame's cost per task.
void StepFrames(benchmark::State& state, Engine::Player& player) {
    player.Step(1.0f / 60);
    for (auto _ : state) {
        player.Step(1.0f / 60);
    }
    state.counters["per_task"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTasks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame of the hub with 10,000 tasks in a timed wait that does not end.
void BM_SceneAttachment_FrameWithWaitingTasks(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    for (int i = 0; i < kTasks; ++i) {
        SceneAttachment::AttachCoroutine(WaitLong());
    }
    StepFrames(state, player);
}
BENCHMARK(BM_SceneAttachment_FrameWithWaitingTasks);

// The same with the waits scheduled through the task scheduler service.
void BM_SceneAttachment_FrameWithScheduledTasks(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    TaskSchedulerService scheduler;
    for (int i = 0; i < kTasks; ++i) {
        scheduler.ScheduleTask(1.0e9f, [] {});
    }
    StepFrames(state, player);
}
BENCHMARK(BM_SceneAttachment_FrameWithScheduledTasks);

// For comparison: 10,000 tasks that wake on every frame.
void BM_SceneAttachment_FrameWithTasksResumedEachFrame(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    for (int i = 0; i < kTasks; ++i) {
        SceneAttachment::AttachCoroutine(EveryFrame());
    }
    StepFrames(state, player);
}
BENCHMARK(BM_SceneAttachment_FrameWithTasksResumedEachFrame);

}  // namespace
