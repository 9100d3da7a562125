/*
 * Drives randomly made animations through a long run of frames and then checks that nothing is
 * left over. A frame tops the targets up to twelve, queues a few animations and now and then a
 * checkpoint, may cancel, destroy or flag one target, and only then steps the systems. The links
 * between animations and targets are checked at intervals. After the last frame the run is stepped
 * until no animation remains, and queues, entity counts and errors are compared with an idle
 * state. The choices come from one generator with a fixed seed, so adding or removing a draw
 * shifts the choices after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ecs/EntityRef.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "tests/game/rules/Systems/Animation/AnimationFixture.h"

namespace {

using AnimationTestSupport::AnimationTest;
using F = Easing::Functions;
using Pool = AnimationPoolExtensions;

// TESSARA_ANIMATION_SOAK_FRAMES overrides the number of frames (a shorter run for slow builds).
int SoakFrames() {
    // atoi gives 0 for text that is not a number, so such a value, like zero or a negative one,
    // falls through to the default length.
    if (const char* text = std::getenv("TESSARA_ANIMATION_SOAK_FRAMES")) {
        const int frames = std::atoi(text);
        if (frames > 0) {
            return frames;
        }
    }
    return 100000;
}

class AnimationSoak : public AnimationTest {
protected:
    // Every attached animation lives and names the entity it is attached to; every live animation
    // that has started is attached to its live target, or has none left (its target was flagged).
    void CheckLinks() {
        for (GameEntity* e : game().GetEntities(GameMatcher::AnimatingEntity())) {
            // The component has to go with its last animation: an empty list would leave the
            // entity matched as animating with nothing running.
            ASSERT_FALSE(e->animatingEntity().animationEntities.empty());
            for (const AnimationEntityRef& ref : e->animatingEntity().animationEntities) {
                ASSERT_NE(ref.Get(), nullptr) << "a dead animation stays attached";
                const GameEntityRef& target = ref->animation().entity;
                ASSERT_TRUE(!target.IsSet() || target == e) << "attached to another entity";
            }
        }
        for (AnimationEntity* a : animation().GetEntities(AnimationMatcher::Animating())) {
            // Get() is null for an unset target and for one already destroyed, and both are passed
            // over; only a live target has to carry the component in return.
            GameEntity* target = a->animation().entity.Get();
            if (target) {
                ASSERT_TRUE(target->hasAnimatingEntity()) << "a running animation is not attached";
            }
        }
    }

    std::mt19937 random_{0x5EED2026u};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    // The distribution includes both of its bounds, so the result runs from 0 to n - 1 and fits an
    // index; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
};

TEST_F(AnimationSoak, RandomAnimationsCancellationsAndCheckpointsLeaveNothingBehind) {
    const int frames = SoakFrames();
    // Listing the default branch twice gives it half of the draws and the others a quarter each.
    // Pick(4) and Pick(5) below repeat the lengths of these two arrays and must change with them.
    const char* branches[] = {"default", "default", "camera", "ui"};
    const F eases[] = {F::Linear, F::BackEaseIn, F::BackEaseOut, F::ElasticEaseOut, F::BounceEaseInOut};
    // Counted before the first target exists, so the comparison at the end also catches entities
    // that checkpoints leave behind.
    const int gameStart = game().count();

    std::vector<GameEntityRef> targets;
    int created = 0;
    int callbacks = 0;
    // The value callbacks hold a reference to this vector and run while the systems step, so it
    // must outlive both the frame loop and the settling.
    std::vector<float> updates;
    auto makeAnimation = [&](GameEntity* target) {
        const float duration = Chance(0.1) ? 0.0f : Uniform(0.0f, 0.6f);
        // Of the 40% that draw a delay, a quarter fall below zero (0.1 of a range of 0.4), so
        // about one animation in ten gets a negative delay.
        const float delay = Chance(0.6) ? 0.0f : Uniform(-0.1f, 0.3f);
        const bool single = Chance(0.1);
        const bool destroy = Chance(0.05);
        const std::string branch = branches[Pick(4)];
        std::function<void()> onComplete;
        if (Chance(0.2)) {
            onComplete = [&callbacks] { ++callbacks; };
        }
        const F ease = eases[Pick(5)];
        ++created;
        switch (Pick(6)) {
            case 0:
                return Pool::CreateMoveAnimation(target, Vector3::zero(), Vector3(Uniform(-5, 5), 1, 0),
                                                 duration, delay, single, destroy, onComplete, ease, branch);
            case 1:
                return Pool::CreateScaleAnimation(target, Vector3::one(), Vector3::zero(), duration, delay,
                                                  single, destroy, onComplete, ease, branch);
            case 2:
                return Pool::CreateRotateAnimation(target, Vector3::zero(), Vector3(0, 0, 90), duration,
                                                   delay, single, destroy, onComplete, ease, branch);
            case 3:
                return Pool::CreateValueAnimation(
                    target, 0, 1, [&updates](float v) { updates.push_back(v); }, duration, delay, single,
                    destroy, onComplete, ease, branch);
            case 4:
                return Pool::CreateMecanimAnimation(target, "pop", duration, delay, single, destroy,
                                                    onComplete, branch);
            default:
                return Pool::CreateAlphaAnimation(target, 1, 0, duration, delay, single, destroy, onComplete,
                                                  branch);
        }
    };

    for (int frame = 0; frame < frames; ++frame) {
        // Keep a few live targets around.
        std::erase_if(targets, [](const GameEntityRef& t) { return !t.Get(); });
        // Refs to dead entities have just been dropped, so after this refill there are twelve live
        // targets. Pick(), which needs a non-empty range, and the use of victim below rely on
        // that.
        while (targets.size() < 12) {
            targets.emplace_back(NewTarget());
        }
        const int made = Pick(3);
        for (int i = 0; i < made; ++i) {
            (void)makeAnimation(
                targets[static_cast<std::size_t>(Pick(static_cast<int>(targets.size())))].Get());
        }
        if (Chance(0.02)) {
            (void)Pool::CreateAnimationCheckpoint(animation(), Chance(0.5) ? 0.0f : Uniform(0.0f, 0.2f),
                                                  branches[Pick(4)]);
        }
        GameEntity* victim = targets[static_cast<std::size_t>(Pick(static_cast<int>(targets.size())))].Get();
        if (Chance(0.03) && victim->hasAnimatingEntity()) {
            victim->RemoveAnimatingEntity();  // a picked piece
            if (Chance(0.5)) {
                (void)makeAnimation(victim);  // and its fresh animation in the same frame
            }
        } else if (Chance(0.01)) {
            victim->Destroy();  // gone at once, before or after its animations were queued
        } else if (Chance(0.01)) {
            victim->isDestroyed(true);  // gone at the end of the frame
        }
        // Frame times from a stall to a hitch, some of them zero (a paused clock).
        Step(Chance(0.02) ? 0.0f : Uniform(0.001f, 0.1f));
        updates.clear();
        if (frame % 97 == 0) {
            CheckLinks();
            // A failed ASSERT leaves only CheckLinks() itself, so the loop has to ask for the
            // failure in order to stop and name the frame.
            if (HasFatalFailure()) {
                FAIL() << "frame " << frame;
            }
        }
    }

    // Let everything run out, then drop the targets.
    int settle = 0;
    // One animation with its delay lasts less than 0.9 s, some 20 frames, but singles run one
    // after another, so a backlog can take far longer. The cap ends the loop if one never
    // finishes, and the next check then fails.
    while (AnimationCount() > 0 && settle < 100000) {
        Step(0.05f);
        ++settle;
    }
    EXPECT_EQ(AnimationCount(), 0) << "after " << settle << " frames of settling";
    for (const auto& [branch, queue] : animation().animationQueue().queues) {
        EXPECT_TRUE(queue.empty()) << branch;
    }
    EXPECT_EQ(animation().GetEntities(AnimationMatcher::Animating()).size(), 0u);
    EXPECT_EQ(game().GetEntities(GameMatcher::AnimatingEntity()).size(), 0u);
    for (const GameEntityRef& t : targets) {
        // A target may have gone since the last pruning, for example through an animation that
        // destroys it on completion.
        if (GameEntity* e = t.Get()) {
            e->Destroy();
        }
    }
    EXPECT_EQ(game().count(), gameStart);
    EXPECT_EQ(ErrorCount(), 0u);
    // Pick(3) makes one animation a frame on average, about 100000 in a default run, so half of
    // that is a loose lower bound.
    EXPECT_GT(created, frames / 2);
    EXPECT_GT(callbacks, 0);
    RecordProperty("animations", created);
}

}  // namespace
