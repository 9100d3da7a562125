// The animation systems of the game: a frame of the whole animation feature with many running
// transform animations.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "game/rules/Systems/Animation/AnimationSystems.h"

namespace {

constexpr int kAnimations = 300;

// One frame of the feature (execute and cleanup) with 300 move animations running on 300 entities,
// beside a plain loop that eases 300 vectors into an array: what the frame costs above the tweens
// themselves. The animations are long enough that none ends while the case runs.
void BM_Animation_FrameWith300TransformAnimations(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    Contexts::sharedInstance(std::make_unique<Contexts>());
    Contexts& contexts = Contexts::sharedInstance();
    {
        AnimationSystems systems(contexts);
        systems.Initialize();
        for (int i = 0; i < kAnimations; ++i) {
            GameEntity* e = contexts.game().CreateEntity();
            e->AddPosition(Vector3::zero());
            (void)AnimationPoolExtensions::CreateMoveAnimation(
                e, Vector3::zero(), Vector3(static_cast<float>(i), 1.0f, 0.0f), 1.0e6f, 0.0f, false, false,
                nullptr, Easing::Functions::BackEaseOut, Constants::Animation::DEFAULT_BRANCH);
        }
        player.Step(1.0f / 60.0f);
        systems.Execute();
        systems.Cleanup();
        if (contexts.animation().GetEntities(AnimationMatcher::Animating()).size() != kAnimations) {
            state.SkipWithError("the animations did not start");
            return;
        }

        auto frame = [&] {
            systems.Execute();
            systems.Cleanup();
        };
        std::vector<Vector3> plain(kAnimations);
        float elapsed = 0.0f;
        auto peer = [&] {
            elapsed += 1.0f / 60.0f;
            for (int i = 0; i < kAnimations; ++i) {
                plain[static_cast<std::size_t>(i)] =
                    Easing::Vector3Tween(Vector3::zero(), Vector3(static_cast<float>(i), 1.0f, 0.0f), elapsed,
                                         1.0e6f, Easing::Functions::BackEaseOut);
            }
            benchmark::DoNotOptimize(plain.data());
        };
        for (auto _ : state) {
            frame();
        }
        const Bench::PairTiming timing = Bench::Interleave(frame, peer, 20, 201);
        const double us = timing.ours * 1e6;
        state.counters["frame_us"] = us;
        state.counters["plain_us"] = timing.peer * 1e6;
        Bench::Report({"animation: frame of the feature, 300 running transform animations", us, "us",
                       Bench::Target::AtMost(40), "plain loop of 300 tweens", timing.ours / timing.peer,
                       Bench::Target::Any()});
    }
    Contexts::sharedInstance(nullptr);
}
BENCHMARK(BM_Animation_FrameWith300TransformAnimations)->Unit(benchmark::kMicrosecond);

}  // namespace
