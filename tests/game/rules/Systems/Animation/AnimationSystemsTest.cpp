/*
 * Pins down, frame by frame, when animations start, write to their targets, complete and
 * disappear. The tests make animations through the pool functions, advance the clock and the
 * systems with Step(), and then look at the target and at a ref to the animation, whose Get()
 * turns null once the animation is destroyed. A new animation stays idle until the next step, so
 * checks made right after its creation see it waiting. Frame times are mostly powers of two such
 * as 0.125, which add up without rounding and keep the expected frame numbers exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ecs/EntityRef.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "tests/game/rules/Systems/Animation/AnimationFixture.h"

namespace {

using AnimationTestSupport::AnimationTest;
using F = Easing::Functions;
using Pool = AnimationPoolExtensions;
const std::string kDefault = Constants::Animation::DEFAULT_BRANCH;

// Starts from zero, eases linearly and leaves the target alive, so the expected position after t
// seconds is simply to * t / duration. Callers that step past the end keep the result in an
// AnimationEntityRef, because the entity is destroyed on completion.
AnimationEntity* Move(GameEntity* target, Vector3 to, float duration, float delay = 0.0f, bool single = false,
                      std::function<void()> onComplete = nullptr, std::string branch = kDefault) {
    return Pool::CreateMoveAnimation(target, Vector3::zero(), to, duration, delay, single, false,
                                     std::move(onComplete), F::Linear, std::move(branch));
}

// --- one animation over stepped frames --------------------------------------------------------

struct SingleCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and consist of
    // letters, digits and underscores; the same holds for the other case tables.
    const char* name;
    float duration;
    float frame;
    int completionFrame;  // the frame whose pass destroys the animation
};

class SingleAnimationTiming : public AnimationTest, public ::testing::WithParamInterface<SingleCase> {};

// Frame by frame: the first value is already at one frame's progress, the frame in which the time
// passes the duration writes the target exactly, and the completion comes one frame later.
TEST_P(SingleAnimationTiming, RunsFromItsFirstFrameAndCompletesOneFrameAfterItsEnd) {
    const SingleCase& c = GetParam();
    GameEntity* target = NewTarget();
    const Vector3 to(8.0f, -4.0f, 2.0f);
    int callbacks = 0;
    AnimationEntityRef ref = Move(target, to, c.duration, 0.0f, false, [&] { ++callbacks; });

    int frame = 0;
    // The cap only matters if the animation never completes; the frame count then fails the check
    // against completionFrame instead of hanging the test.
    while (ref.Get() && frame < 1000) {
        ++frame;
        Step(c.frame);
        // The step may have completed and destroyed the animation, so the checks that go through
        // ref must not run in that last frame.
        if (!ref.Get()) {
            break;
        }
        EXPECT_TRUE(ref->isAnimating()) << "frame " << frame;
        const float elapsed = static_cast<float>(frame) * c.frame;
        const Vector3 position = target->position().value;
        // With 0.5 s in steps of 0.125 s, frames 1 to 3 are interpolated (x is 2, 4, 6), while
        // frames 4 and 5 must hold the end value exactly. The tolerance covers cases such as 0.25
        // / 0.3, which has no exact float.
        if (elapsed < c.duration) {
            EXPECT_NEAR(position.x, to.x * elapsed / c.duration, 1e-4f) << "frame " << frame;
            EXPECT_NEAR(position.y, to.y * elapsed / c.duration, 1e-4f) << "frame " << frame;
        } else {
            EXPECT_EQ(position, to) << "frame " << frame;
        }
        EXPECT_EQ(callbacks, 0);
    }
    EXPECT_EQ(frame, c.completionFrame);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(target->position().value, to);
    EXPECT_FALSE(target->hasAnimatingEntity());
    EXPECT_EQ(AnimationCount(), 0);
}

// The completion frame is the first one whose elapsed time is greater than the duration, plus one.
// For 0.5 s in eighths, frame 4 only equals the duration, frame 5 passes it and frame 6 completes.
// A zero duration is passed in frame 1 and completes in frame 2.
INSTANTIATE_TEST_SUITE_P(Frames, SingleAnimationTiming,
                         ::testing::Values(SingleCase{"half_in_eighths", 0.5f, 0.125f, 6},
                                           SingleCase{"between_frames", 0.3f, 0.25f, 3},
                                           SingleCase{"zero_duration", 0.0f, 0.125f, 2},
                                           SingleCase{"one_frame_long", 0.25f, 0.25f, 3},
                                           SingleCase{"longer_than_frame", 0.125f, 0.5f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, AMoveEndsExactlyAtItsTargetWhateverTheFrameTimes) {
    std::mt19937 random(20261228);
    std::uniform_real_distribution<float> frameTime(0.001f, 0.07f);
    // Interpolating to such values can miss them by a rounding error, and BackEaseOut overshoots
    // on its way, so the exact comparison below holds only if the end value itself is written
    // last.
    const Vector3 to(1.1f, 2.3f, -0.7f);
    for (int run = 0; run < 20; ++run) {
        GameEntity* target = NewTarget();
        AnimationEntityRef ref = Pool::CreateMoveAnimation(target, Vector3(-3.0f, 0.5f, 0.0f), to, 0.3f, 0.0f,
                                                           false, false, nullptr, F::BackEaseOut, kDefault);
        // Even at the shortest frame time of 0.001 s the 0.3 s take about 300 frames, so 1000
        // leaves ample room for a run to complete.
        for (int i = 0; i < 1000 && ref.Get(); ++i) {
            Step(frameTime(random));
        }
        EXPECT_EQ(target->position().value, to) << "run " << run;
        target->Destroy();
    }
}

TEST_F(AnimationTest, AnAnimationStartsInThePassAfterItWasMadeNotBefore) {
    GameEntity* target = NewTarget();
    AnimationEntityRef ref = Move(target, Vector3(1, 0, 0), 1.0f);
    // Creation alone neither starts the animation nor marks the target; both happen in the next
    // pass.
    EXPECT_FALSE(ref->isAnimating());
    EXPECT_FALSE(target->hasAnimatingEntity());
    Step(0.25f);
    ASSERT_TRUE(ref->isAnimating());
    ASSERT_TRUE(target->hasAnimatingEntity());
    EXPECT_EQ(target->animatingEntity().animationEntities, std::vector<AnimationEntityRef>{ref});
    // The frame that starts the animation already counts in full, so there is no frame at progress
    // zero.
    EXPECT_FLOAT_EQ(ref->animation().currDuration, 0.25f);
}

// --- branches: parallel, single, separate branches --------------------------------------------

TEST_F(AnimationTest, AnimationsQueuedInOneFrameRunSideBySideAndShareTheirTargetsList) {
    // The return flight and the shrink of a refused piece.
    GameEntity* piece = NewTarget();
    AnimationEntityRef flight = Move(piece, Vector3(0, -5, 0), 0.5f);
    AnimationEntityRef shrink =
        Pool::CreateScaleAnimation(piece, Vector3::one(), Vector3(0.6f, 0.6f, 0.6f), 0.25f, 0.0f, false,
                                   false, nullptr, F::Linear, kDefault);
    Step(0.125f);
    EXPECT_TRUE(flight->isAnimating());
    EXPECT_TRUE(shrink->isAnimating());
    EXPECT_EQ(piece->animatingEntity().animationEntities, (std::vector<AnimationEntityRef>{flight, shrink}));
    // After one frame the flight is a quarter through, -5 * 0.25 = -1.25, and the shrink is half
    // through, 1 - 0.4 * 0.5 = 0.8.
    EXPECT_FLOAT_EQ(piece->position().value.y, -1.25f);
    EXPECT_FLOAT_EQ(piece->scale().value.x, 0.8f);
    Step(0.125f, 3);  // the shrink completes in its fourth frame
    EXPECT_FALSE(shrink.Get());
    ASSERT_TRUE(flight.Get());
    EXPECT_EQ(piece->animatingEntity().animationEntities, std::vector<AnimationEntityRef>{flight});
    // This makes six frames in all: the flight reaches 0.5 s in the fourth, passes it in the fifth
    // and completes in the sixth. The component leaves the piece with the last entry of its list.
    Step(0.125f, 2);
    EXPECT_FALSE(flight.Get());
    EXPECT_FALSE(piece->hasAnimatingEntity());
}

// Frame by frame, which of three animations queued in one branch is running: A and B free, S single,
// made in the frames given; the table is the frame in which each starts and ends.
struct BranchCase {
    const char* name;
    bool aSingle, bSingle;
    int bMadeBefore;  // B is made before this frame (1: with A)
    // A start is the first frame after whose step the animation is running, an end the first after
    // whose step it is gone. An animation of 0.25 s therefore ends three frames after its start.
    int aStart, aEnd, bStart, bEnd;
};

class BranchTiming : public AnimationTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchTiming, ASingleAnimationRunsAloneInItsBranch) {
    const BranchCase& c = GetParam();
    GameEntity* one = NewTarget();
    GameEntity* two = NewTarget();
    // 0.25 s at 0.125 s a frame: four frames from start to completion.
    AnimationEntityRef a = Move(one, Vector3(1, 0, 0), 0.25f, 0.0f, c.aSingle);
    // Stays unset until B is made. IsSet() is what separates "not made yet" from "made and already
    // destroyed", since Get() is null in both cases.
    AnimationEntityRef b;
    int starts[2] = {0, 0};
    int ends[2] = {0, 0};
    for (int frame = 1; frame <= 20; ++frame) {
        if (frame == c.bMadeBefore) {
            b = Move(two, Vector3(0, 1, 0), 0.25f, 0.0f, c.bSingle);
        }
        Step(0.125f);
        // Taken anew in each frame because b is assigned in the middle of the loop.
        const AnimationEntityRef refs[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            // Zero stands for "not seen yet", which works because frames are numbered from 1; only
            // the first sighting is recorded.
            if (refs[i].IsSet() && starts[i] == 0 && refs[i].Get() && refs[i]->isAnimating()) {
                starts[i] = frame;
            }
            if (refs[i].IsSet() && ends[i] == 0 && !refs[i].Get()) {
                ends[i] = frame;
            }
        }
    }
    EXPECT_EQ(starts[0], c.aStart);
    EXPECT_EQ(ends[0], c.aEnd);
    EXPECT_EQ(starts[1], c.bStart);
    EXPECT_EQ(ends[1], c.bEnd);
}

// Free animations overlap, so one made before frame 3 runs in frames 3 to 6 beside the other. A
// single one needs the branch to itself, and whatever is queued behind it waits as well. The
// successor starts one frame after the last runner has gone: A ends in 4, B starts in 5 and ends
// in 8.
INSTANTIATE_TEST_SUITE_P(Frames, BranchTiming,
                         ::testing::Values(BranchCase{"free_beside_free", false, false, 1, 1, 4, 1, 4},
                                           BranchCase{"free_joins_a_running_one", false, false, 3, 1, 4, 3,
                                                      6},
                                           BranchCase{"single_waits_for_running", false, true, 3, 1, 4, 5, 8},
                                           BranchCase{"single_queued_with_free", false, true, 1, 1, 4, 5, 8},
                                           BranchCase{"free_waits_for_single", true, false, 2, 1, 4, 5, 8},
                                           BranchCase{"single_after_single", true, true, 1, 1, 4, 5, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, BranchesDoNotWaitForEachOther) {
    GameEntity* target = NewTarget();
    // Both animations are single, so in a shared branch the second would have to wait for the
    // first.
    AnimationEntityRef single = Move(target, Vector3(1, 0, 0), 0.5f, 0.0f, true, nullptr, "camera");
    AnimationEntityRef other = Pool::CreateScaleAnimation(target, Vector3::one(), Vector3::zero(), 0.5f, 0.0f,
                                                          true, false, nullptr, F::Linear, kDefault);
    Step(0.125f);
    EXPECT_TRUE(single->isAnimating());
    EXPECT_TRUE(other->isAnimating());
    const AnimationQueueMap& queues = animation().animationQueue().queues;
    // The expected key order is the order in which the two animations were made.
    EXPECT_EQ(queues.keys(), (std::vector<std::string>{"camera", kDefault}));
}

// --- delays -----------------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    float delay;
    float frame;
    int firstCountingFrame;  // counted from the frame in which the animation started
};

class DelayTiming : public AnimationTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTiming, TheTimeCountsAfterTheDelayAndOneMoreFrame) {
    const DelayCase& c = GetParam();
    GameEntity* target = NewTarget();
    // Ten seconds keep the animation alive well beyond the longest wait in the table, so ref stays
    // valid throughout the loop.
    AnimationEntityRef ref = Move(target, Vector3(1, 0, 0), 10.0f, c.delay);
    // A zero or negative delay adds no delay component at all, which is why both cases count from
    // frame 1.
    EXPECT_EQ(ref->hasAnimationDelay(), c.delay > 0.0f);
    int counting = 0;
    for (int frame = 1; frame <= 100 && counting == 0; ++frame) {
        Step(c.frame);
        ASSERT_TRUE(ref->isAnimating());
        if (ref->animation().currDuration > 0.0f) {
            counting = frame;
            EXPECT_FALSE(ref->hasAnimationDelay());
            // The first counted time is a whole frame. What is left over when a delay ends inside
            // a frame is not credited: with 0.05 s of delay and frames of 0.125 s, the time still
            // begins at 0.125 in frame 2.
            EXPECT_FLOAT_EQ(ref->animation().currDuration, c.frame);
        } else {
            // Nothing is written while it waits.
            EXPECT_EQ(target->position().value, Vector3::zero());
        }
    }
    EXPECT_EQ(counting, c.firstCountingFrame);
}

// A delay of 0.25 s at 0.125 s a frame drops to 0.125 in frame 1 and to 0 in frame 2; frame 3
// removes it and counts its own time.
INSTANTIATE_TEST_SUITE_P(Frames, DelayTiming,
                         ::testing::Values(DelayCase{"none", 0.0f, 0.125f, 1},
                                           DelayCase{"negative", -1.0f, 0.125f, 1},
                                           DelayCase{"two_frames", 0.25f, 0.125f, 3},
                                           DelayCase{"part_of_a_frame", 0.05f, 0.125f, 2},
                                           // Six frames leave a hair above 0 in floats: a
                                           // seventh reaches it, the eighth removes it.
                                           DelayCase{"tenth_at_60_fps", 0.1f, 1.0f / 60.0f, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, ADelayedSingleAnimationHoldsItsBranchWhileItWaits) {
    GameEntity* target = NewTarget();
    AnimationEntityRef waiting = Move(target, Vector3(1, 0, 0), 0.0f, 0.5f, true);
    // This one is free, yet it has to wait, because the single animation ahead occupies the branch
    // from its start, delay included.
    AnimationEntityRef next = Move(target, Vector3(2, 0, 0), 0.0f);
    Step(0.125f, 4);
    EXPECT_TRUE(waiting->isAnimating());
    EXPECT_FALSE(next->isAnimating());
    // Delay left 0 after frame 4; removed in 5; counted in 5; completed in 6; next starts in 7.
    Step(0.125f, 2);
    EXPECT_FALSE(waiting.Get());
    EXPECT_FALSE(next->isAnimating());
    Step(0.125f);
    EXPECT_TRUE(next->isAnimating());
}

// --- cancellation and destroyed targets -------------------------------------------------------

TEST_F(AnimationTest, RemovingAnimatingEntityCancelsRunningAndQueuedButNotFreshAnimations) {
    GameEntity* piece = NewTarget();
    AnimationEntityRef running = Move(piece, Vector3(4, 0, 0), 1.0f);
    // Sits in a branch of its own, so that the single animation made next has something running to
    // wait for.
    AnimationEntityRef blocker = Pool::CreateRotateAnimation(piece, Vector3::zero(), Vector3(0, 0, 45), 1.0f,
                                                             0.0f, false, false, nullptr, F::Linear, "b");
    Step(0.25f);
    AnimationEntityRef queued = Pool::CreateScaleAnimation(piece, Vector3::one(), Vector3::zero(), 1.0f, 0.0f,
                                                           true, false, nullptr, F::Linear, "b");
    // This second pass moves the scale animation into its branch's queue; without it the removal
    // below would meet one that no pass has seen yet.
    Step(0.25f);
    ASSERT_FALSE(queued->isAnimating());  // waits behind the blocker
    const Vector3 where = piece->position().value;
    EXPECT_FLOAT_EQ(where.x, 2.0f);

    // The cancellation takes effect within this call: the three refs are checked below without
    // another step.
    piece->RemoveAnimatingEntity();
    AnimationEntityRef fresh = Pool::CreateScaleAnimation(piece, Vector3::one(), Vector3(2, 2, 2), 0.25f,
                                                          0.0f, false, false, nullptr, F::Linear, kDefault);
    EXPECT_FALSE(running.Get());
    EXPECT_FALSE(blocker.Get());
    EXPECT_FALSE(queued.Get());
    ASSERT_TRUE(fresh.Get());

    // The first of these frames reaches the end value and the second passes the duration; the
    // third, in the next step call, completes. The position must stay where the cancelled move
    // left it.
    Step(0.25f, 2);
    EXPECT_EQ(piece->position().value, where);
    EXPECT_EQ(piece->scale().value, Vector3(2, 2, 2));
    Step(0.25f, 2);
    EXPECT_FALSE(fresh.Get());
    EXPECT_EQ(AnimationCount(), 0);
    // Cancelled animations must leave their queues too, or a dead entry could keep a branch
    // occupied.
    for (const auto& [branch, queue] : animation().animationQueue().queues) {
        EXPECT_TRUE(queue.empty()) << branch;
    }
}

TEST_F(AnimationTest, AFlaggedTargetGetsItsLastValueAndItsAnimationsGoWithIt) {
    GameEntity* block = NewTarget();
    int callbacks = 0;
    AnimationEntityRef move = Move(block, Vector3(4, 0, 0), 1.0f, 0.0f, false, [&] { ++callbacks; });
    AnimationEntityRef value = Pool::CreateValueAnimation(
        block, 0.0f, 1.0f, [](float) {}, 1.0f, 0.0f, false, false, [&] { ++callbacks; }, F::Linear, kDefault);
    Step(0.25f);
    block->isDestroyed(true);
    // The transform pass of this frame still writes, clears the target and leaves completion
    // nothing to touch; the end of the frame destroys the block, and with it its animations.
    const GameEntityRef blockRef(block);
    // Advances the clock and runs the systems directly instead of calling Step(), which would also
    // destroy the flagged block before it could be examined.
    player_.Step(0.25f);
    systems_->Execute();
    EXPECT_FLOAT_EQ(block->position().value.x, 2.0f);
    EXPECT_FALSE(move->animation().entity.IsSet());
    // Only the transform animation lets go of its target in this pass; the value animation still
    // names the block.
    EXPECT_TRUE(value->animation().entity.IsSet());
    // Does by hand what the end of the frame would do. Both animations go with the block, even the
    // move, whose own target is already cleared.
    block->Destroy();
    EXPECT_FALSE(move.Get());
    EXPECT_FALSE(value.Get());
    Step(0.25f, 4);
    // Being destroyed along with the target is not a completion, so neither callback may run,
    // however many frames follow.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(AnimationCount(), 0);
}

TEST_F(AnimationTest, AnAnimationWhoseTargetWentBeforeItWasQueuedIsDroppedAndDestroyed) {
    GameEntity* block = NewTarget();
    AnimationEntityRef orphan = Move(block, Vector3(1, 0, 0), 0.25f, 0.0f, true);
    // Single and in the same branch as the orphan, so it can start in the first pass only if the
    // orphan is dropped without taking its turn.
    AnimationEntityRef behind = Move(NewTarget(), Vector3(1, 0, 0), 0.25f, 0.0f, true);
    block->Destroy();  // before the next pass
    Step(0.125f);
    EXPECT_FALSE(orphan.Get());
    // It held nothing up.
    EXPECT_TRUE(behind->isAnimating());
}

TEST_F(AnimationTest, DestroyingOnCompleteFlagsTheBlockAQuarterSecondAndAFrameAfterItsRemoval) {
    // DestroyedAnimation's shrink at 60 frames a second: 15 frames of time, the frame that passes
    // 0.25 s, then the completion.
    GameEntity* block = NewTarget();
    const GameEntityRef ref(block);
    (void)Pool::CreateScaleAnimation(block, Vector3::one(), Vector3::zero(),
                                     Constants::Animation::DESTROYED_DURATION, 0.0f, false, true, nullptr,
                                     F::BackEaseIn, kDefault);
    int frame = 0;
    // The loop watches the block, not the animation: completion flags the block, and the end of
    // that same frame destroys it.
    while (ref.Get() && frame < 100) {
        ++frame;
        Step(1.0f / 60.0f);
    }
    // 1/60 has no exact float, so the sum of fifteen frames may land on either side of 0.25. If it
    // is already past, completion comes in frame 16, otherwise in frame 17.
    EXPECT_GE(frame, 16);
    EXPECT_LE(frame, 17);
    EXPECT_EQ(AnimationCount(), 0);
}

// --- callbacks that change the animations -----------------------------------------------------

TEST_F(AnimationTest, ACompletionCallbackMayCancelTheOthersOfItsTargetOrChainANewOne) {
    GameEntity* target = NewTarget();
    AnimationEntityRef chained;
    AnimationEntityRef longer = Move(target, Vector3(9, 0, 0), 5.0f);
    // With zero duration this passes its end in frame 1 and completes in frame 2, so the callback
    // runs inside the second step, while the longer move is still active.
    AnimationEntityRef first = Pool::CreateScaleAnimation(
        target, Vector3::one(), Vector3::zero(), 0.0f, 0.0f, false, false,
        [&] {
            target->RemoveAnimatingEntity();  // cancels both, this one too
            // Made while the completion pass runs, so it waits for the next one: it writes its end
            // value in frame 3 and completes in frame 4.
            chained = Move(target, Vector3(0, 3, 0), 0.0f);
        },
        F::Linear, kDefault);
    Step(0.125f, 2);
    EXPECT_FALSE(first.Get());
    EXPECT_FALSE(longer.Get());
    ASSERT_TRUE(chained.Get());
    Step(0.125f, 2);
    EXPECT_FALSE(chained.Get());
    EXPECT_EQ(target->position().value, Vector3(0, 3, 0));
    EXPECT_FALSE(target->hasAnimatingEntity());
    EXPECT_EQ(ErrorCount(), 0u);
}

// --- checkpoints ------------------------------------------------------------------------------

TEST_F(AnimationTest, ACheckpointHoldsWhatIsQueuedBehindItAndTakesItsEntityAlong) {
    GameEntity* target = NewTarget();
    // Taken after the target but before the checkpoint, so the checkpoint's own entity is the one
    // that has to be gone again at the end.
    const int gameEntities = game().count();
    AnimationEntityRef before = Move(target, Vector3(1, 0, 0), 0.25f);
    AnimationEntityRef checkpoint = Pool::CreateAnimationCheckpoint(animation(), 0.0f, kDefault);
    AnimationEntityRef after = Move(target, Vector3(2, 0, 0), 0.0f);
    // A checkpoint has no target from the caller; it brings an empty entity to animate. The ref is
    // copied now because the checkpoint will be destroyed before the check on it.
    const GameEntityRef throwAway = checkpoint->animation().entity;
    ASSERT_TRUE(throwAway.Get());
    EXPECT_EQ(throwAway->componentCount(), 0);

    std::vector<std::string> timeline;
    for (int frame = 1; frame <= 12; ++frame) {
        Step(0.125f);
        std::string line;
        for (const AnimationEntityRef& ref : {before, checkpoint, after}) {
            // '-' is a destroyed animation, 'R' a running one and 'Q' one still waiting; each line
            // lists before, checkpoint and after in that order.
            line += !ref.Get() ? '-' : ref->isAnimating() ? 'R' : 'Q';
        }
        timeline.push_back(line);
    }
    // before: four frames; the checkpoint starts after it and lasts two; then after, two more.
    EXPECT_EQ(timeline, (std::vector<std::string>{"RQQ", "RQQ", "RQQ", "-QQ", "-RQ", "--Q", "--R", "---",
                                                  "---", "---", "---", "---"}));
    EXPECT_FALSE(throwAway.Get());
    EXPECT_EQ(game().count(), gameEntities);
}

TEST_F(AnimationTest, ACheckpointsDelayLengthensTheWait) {
    AnimationEntityRef checkpoint = Pool::CreateAnimationCheckpoint(animation(), 0.25f, "camera");
    // Must name the checkpoint's branch, as only that branch is held up.
    AnimationEntityRef after = Move(NewTarget(), Vector3(2, 0, 0), 0.0f, 0.0f, false, nullptr, "camera");
    int frames = 0;
    while (checkpoint.Get() && frames < 50) {
        ++frames;
        Step(0.125f);
        EXPECT_FALSE(after->isAnimating()) << "frame " << frames;
    }
    // Delay: two frames down to 0, removed in the third, counted, then completed in the fourth.
    EXPECT_EQ(frames, 4);
    // The checkpoint was destroyed in frame 4, so its successor starts in frame 5.
    Step(0.125f);
    EXPECT_TRUE(after->isAnimating());
}

// --- value and state animations ---------------------------------------------------------------

TEST_F(AnimationTest, AValueAnimationHandsItsEasedValueToItsCallbackEveryFrame) {
    std::vector<float> values;
    AnimationEntityRef ref = Pool::CreateValueAnimation(
        NewTarget(), 2.0f, 10.0f, [&](float v) { values.push_back(v); }, 0.5f, 0.0f, false, false, nullptr,
        F::QuadraticEaseIn, kDefault);
    // The easing gives 2 + 8 * p * p, for example 2 + 8 * 0.25 = 4 at p = 0.5. Six frames bring
    // only five values, since the completing frame does not call back.
    Step(0.125f, 6);
    EXPECT_FALSE(ref.Get());
    // p = 0.25, 0.5, 0.75, then the end value once p reaches 1 and in the frame that passes it.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 4.0f, 6.5f, 10.0f, 10.0f}));

    values.clear();
    (void)Pool::CreateValueAnimation(
        NewTarget(), 1.0f, -1.0f, [&](float v) { values.push_back(v); }, 0.0f, 0.0f, false, false, nullptr,
        F::BounceEaseOut, kDefault);
    // A zero duration is over in its first frame: the callback gets the end value once, never the
    // start value, and the two further frames add nothing.
    Step(0.125f, 3);
    EXPECT_EQ(values, std::vector<float>{-1.0f});
}

TEST_F(AnimationTest, AStateAnimationSetsItsTargetsMecanimWhenItStartsAfterItsDelay) {
    GameEntity* block = NewTarget();
    block->AddMecanim("idle");
    AnimationEntityRef ref =
        Pool::CreateMecanimAnimation(block, "explode", 0.5f, 0.25f, false, true, nullptr, kDefault);
    std::vector<std::string> keys;
    for (int frame = 1; frame <= 3; ++frame) {
        Step(0.125f);
        keys.push_back(block->mecanim().key);
    }
    // The delay reaches 0 in frame 2 and is removed in frame 3, which is when the new state is
    // set.
    EXPECT_EQ(keys, (std::vector<std::string>{"idle", "idle", "explode"}));
    block->ReplaceMecanim("other");
    Step(0.125f);
    EXPECT_EQ(block->mecanim().key, "other");  // set once, when it starts
    const GameEntityRef blockRef(block);
    // The time began in frame 3, so 0.5 s is reached in frame 6, passed in 7 and completed in 8,
    // the last of these four. The block goes too because the animation was made to destroy its
    // target.
    Step(0.125f, 4);
    EXPECT_FALSE(ref.Get());
    EXPECT_FALSE(blockRef.Get());

    // This target has no state component yet; the animation has to add one and not just replace
    // it.
    GameEntity* plain = NewTarget();
    (void)Pool::CreateMecanimAnimation(plain, "pop", 0.0f, 0.0f, false, false, nullptr, kDefault);
    Step(0.125f);
    ASSERT_TRUE(plain->hasMecanim());
    EXPECT_EQ(plain->mecanim().key, "pop");
}

// --- transform kinds --------------------------------------------------------------------------

TEST_F(AnimationTest, ATransformAnimationWritesOnlyItsOwnComponentAndSkipsAMissingOne) {
    GameEntity* target = NewTarget();
    (void)Pool::CreateRotateAnimation(target, Vector3::zero(), Vector3(0, 0, 90), 0.0f, 0.0f, false, false,
                                      nullptr, F::Linear, kDefault);
    Step(0.125f);
    EXPECT_EQ(target->angle().value, Vector3(0, 0, 90));
    EXPECT_EQ(target->position().value, Vector3::zero());
    EXPECT_EQ(target->scale().value, Vector3::one());

    // Has no position component. Unlike a state animation, a transform animation must not add the
    // one it lacks, but it still has to run to its completion without reporting an error.
    GameEntity* bare = game().CreateEntity();
    AnimationEntityRef move = Move(bare, Vector3(1, 1, 1), 0.0f);
    Step(0.125f, 2);
    EXPECT_FALSE(bare->hasPosition());
    EXPECT_FALSE(move.Get());
    EXPECT_EQ(ErrorCount(), 0u);
}

// --- tear-down --------------------------------------------------------------------------------

TEST_F(AnimationTest, TearDownStopsCollectingNewAnimations) {
    // Comes before the animation is made, so no pass may pick it up afterwards.
    systems_->TearDown();
    GameEntity* target = NewTarget();
    AnimationEntityRef ref = Move(target, Vector3(1, 0, 0), 0.0f);
    // Two frames would be enough for a move of zero duration to start, write and complete, so one
    // that is still waiting after three was never collected.
    Step(0.125f, 3);
    EXPECT_FALSE(ref->isAnimating());
    EXPECT_FALSE(target->hasAnimatingEntity());
}

}  // namespace
