/*
 * Checks the functions that create animation entities, first by the components each one adds, then
 * by where each argument ends up, and last through the board's helpers for blocks. Creating an
 * animation just adds an entity to the animation context; it takes effect when the fixture's Step
 * runs the animation systems. The board tests therefore look at the new entity before any frame
 * and at the block after some frames. A block is tied to the board by its parent grid, and the
 * helpers for placed blocks and played states act on that tie.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ecs/EntityRef.h"
#include "engine/GameObject.h"
#include "engine/Rendering/Animator.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "game/rules/Systems/Animation/BoardAnimationUtils.h"
#include "tests/game/rules/Systems/Animation/AnimationFixture.h"

namespace {

using AnimationTestSupport::AnimationTest;
using F = Easing::Functions;
using Pool = AnimationPoolExtensions;
using ::testing::ElementsAreArray;

// Turns the entity's component indices into names, keeping their order, so the expected lists must
// follow the index order too.
std::vector<std::string> ComponentNames(const AnimationEntity& entity) {
    std::vector<std::string> names;
    for (int index : entity.GetComponentIndices()) {
        names.push_back(AnimationComponentsLookup::componentNames()[static_cast<std::size_t>(index)]);
    }
    return names;
}

struct BuilderCase {
    const char* name;
    // Gets a fresh target entity and returns the animation entity; builders that need no target
    // ignore it.
    std::function<AnimationEntity*(GameEntity*)> build;
    std::vector<std::string> components;  // in index order
};

class BuilderComponents : public AnimationTest, public ::testing::WithParamInterface<BuilderCase> {};

TEST_P(BuilderComponents, EachBuilderMakesOneEntityWithItsComponents) {
    GameEntity* target = NewTarget();
    // Counted first because the context may already hold the entity of the animation queue.
    const int before = animation().count();
    AnimationEntity* entity = GetParam().build(target);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(animation().count(), before + 1);
    EXPECT_THAT(ComponentNames(*entity), ElementsAreArray(GetParam().components));
    // Nothing starts before the next pass.
    EXPECT_FALSE(entity->isAnimating());
}

// The six numbers all differ, so a swapped start and target or a mixed-up axis would show.
const Vector3 kA(1, 2, 3);
const Vector3 kB(4, 5, 6);

// The two flags after the delay are "single" and "destroy on complete". A delay above zero adds
// AnimationDelay and the single flag adds SingleAnimation, while the destroy flag is a field of
// the Animation component and adds nothing to the list.
INSTANTIATE_TEST_SUITE_P(
    Builders, BuilderComponents,
    ::testing::Values(
        BuilderCase{"move",
                    [](GameEntity* e) {
                        return Pool::CreateMoveAnimation(e, kA, kB, 1, 0, false, false, nullptr, F::Linear,
                                                         "x");
                    },
                    {"Animation", "MoveAnimation", "TransformAnimation"}},
        BuilderCase{
            "move_delayed_single",
            [](GameEntity* e) {
                // A delay of 0.5 and the single flag together: two components more than the plain
                // move.
                return Pool::CreateMoveAnimation(e, kA, kB, 1, 0.5f, true, false, nullptr, F::Linear, "x");
            },
            {"Animation", "AnimationDelay", "MoveAnimation", "SingleAnimation", "TransformAnimation"}},
        BuilderCase{"scale",
                    [](GameEntity* e) {
                        // The destroy flag is set here, and the list still has the same length as
                        // for the plain move.
                        return Pool::CreateScaleAnimation(e, kA, kB, 1, 0, false, true, nullptr, F::Linear,
                                                          "x");
                    },
                    {"Animation", "ScaleAnimation", "TransformAnimation"}},
        BuilderCase{"rotate_single",
                    [](GameEntity* e) {
                        return Pool::CreateRotateAnimation(e, kA, kB, 1, 0, true, false, nullptr, F::Linear,
                                                           "x");
                    },
                    {"Animation", "RotateAnimation", "SingleAnimation", "TransformAnimation"}},
        BuilderCase{"value_negative_delay",
                    [](GameEntity* e) {
                        // A delay of -1 is treated like 0, so no AnimationDelay appears.
                        return Pool::CreateValueAnimation(e, 0, 1, nullptr, 1, -1, false, false, nullptr,
                                                          F::Linear, "x");
                    },
                    {"Animation", "ValueAnimation"}},
        BuilderCase{"mecanim_delayed",
                    [](GameEntity* e) {
                        return Pool::CreateMecanimAnimation(e, "pop", 1, 0.25f, false, false, nullptr, "x");
                    },
                    {"Animation", "AnimationDelay", "MecanimAnimation"}},
        BuilderCase{"alpha_single",
                    [](GameEntity* e) {
                        // Alpha takes no easing function and has its own start and target, so
                        // there is no TransformAnimation.
                        return Pool::CreateAlphaAnimation(e, 1, 0, 1, 0, true, false, nullptr, "x");
                    },
                    {"AlphaAnimation", "Animation", "SingleAnimation"}},
        BuilderCase{"checkpoint",
                    [](GameEntity*) {
                        // Takes the context in place of a target. The lambda runs in the test
                        // body, so sharedInstance gives the contexts that the fixture has just set
                        // up. A checkpoint is single without being told so.
                        return Pool::CreateAnimationCheckpoint(Contexts::sharedInstance().animation(), 0,
                                                               "x");
                    },
                    {"Animation", "SingleAnimation"}},
        BuilderCase{"checkpoint_delayed",
                    [](GameEntity*) {
                        return Pool::CreateAnimationCheckpoint(Contexts::sharedInstance().animation(), 0.1f,
                                                               "x");
                    },
                    {"Animation", "AnimationDelay", "SingleAnimation"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, BuildersTakeTheirArgumentsInOrder) {
    GameEntity* target = NewTarget();
    int completed = 0;
    float updated = 0;
    // Duration and delay have different values, 0.75 and 0.5, so that an exchange of the two would
    // be noticed.
    AnimationEntity* move = Pool::CreateMoveAnimation(
        target, kA, kB, 0.75f, 0.5f, true, true, [&] { ++completed; }, F::CubicEaseOut, "camera");
    const AnimationComponent& a = move->animation();
    EXPECT_TRUE(a.entity == target);
    EXPECT_FLOAT_EQ(a.duration, 0.75f);
    EXPECT_FLOAT_EQ(a.currDuration, 0.0f);
    EXPECT_TRUE(a.destroyOnComplete);
    // Fatal on purpose: calling an empty std::function in the next line would throw.
    ASSERT_TRUE(a.onComplete);
    a.onComplete();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a.branch, "camera");
    EXPECT_EQ(move->transformAnimation().start, kA);
    EXPECT_EQ(move->transformAnimation().target, kB);
    EXPECT_EQ(move->transformAnimation().easeType, F::CubicEaseOut);
    EXPECT_FLOAT_EQ(move->animationDelay().duration, 0.5f);

    AnimationEntity* value = Pool::CreateValueAnimation(
        target, 3, 7, [&](float v) { updated = v; }, 2, 0, false, false, nullptr, F::SineEaseIn, "b");
    EXPECT_FLOAT_EQ(value->valueAnimation().from, 3);
    EXPECT_FLOAT_EQ(value->valueAnimation().to, 7);
    EXPECT_EQ(value->valueAnimation().easeType, F::SineEaseIn);
    // Called directly to show that the given function is stored; no frame has run, so the
    // animation itself has not called it.
    value->valueAnimation().onUpdate(5);
    EXPECT_FLOAT_EQ(updated, 5);
    EXPECT_FLOAT_EQ(value->animation().duration, 2);
    // A null callback is stored as an empty function, which code that completes an animation has
    // to test before calling.
    EXPECT_FALSE(value->animation().onComplete);

    AnimationEntity* state =
        Pool::CreateMecanimAnimation(target, "explode", 0.4f, 0, false, true, nullptr, "c");
    EXPECT_EQ(state->mecanimAnimation().triggerKey, "explode");
    EXPECT_FLOAT_EQ(state->animation().duration, 0.4f);
    EXPECT_TRUE(state->animation().destroyOnComplete);

    AnimationEntity* alpha =
        Pool::CreateAlphaAnimation(target, 0.25f, 0.75f, 1, 0, false, false, nullptr, "d");
    EXPECT_FLOAT_EQ(alpha->alphaAnimation().start, 0.25f);
    EXPECT_FLOAT_EQ(alpha->alphaAnimation().target, 0.75f);

    // Counted before the checkpoint is made, since that call also creates an entity in the game
    // context.
    const int gameEntities = game().count();
    AnimationEntity* checkpoint = Pool::CreateAnimationCheckpoint(animation(), 0, "e");
    EXPECT_EQ(game().count(), gameEntities + 1);
    // An animation refers to a game entity, so a checkpoint brings a bare one of its own. Its
    // destroyOnComplete flag, checked below, lets completion get rid of it.
    GameEntity* throwAway = checkpoint->animation().entity.Get();
    ASSERT_NE(throwAway, nullptr);
    EXPECT_EQ(throwAway->componentCount(), 0);
    EXPECT_FLOAT_EQ(checkpoint->animation().duration, 0);
    EXPECT_TRUE(checkpoint->animation().destroyOnComplete);
    EXPECT_FALSE(checkpoint->animation().onComplete);
    EXPECT_EQ(checkpoint->animation().branch, "e");
}

// --- the board's block animations -------------------------------------------------------------

class BoardAnimationTest : public AnimationTest {
protected:
    BoardAnimationTest() {
        // Setting the flag creates the board entity, so it must come before boardEntity() is read.
        // The tray is an entity without that flag, a parent that is not the board.
        game().isBoard(true);
        board = game().boardEntity();
        tray = game().CreateEntity();
    }

    GameEntity* Block(GameEntity* grid) {
        GameEntity* block = NewTarget();
        // Without a grid the block gets no ParentGrid component at all, which is a case of its own
        // for the helpers.
        if (grid) {
            block->AddParentGrid(GameEntityRef(grid));
        }
        return block;
    }

    AnimationEntity* OnlyAnimation() {
        auto entities = animation().GetEntities(AnimationMatcher::Animation());
        // A non-fatal check, because the fatal kind cannot be used in a function that returns a
        // value. With no entity the result is null, and callers stop on that.
        EXPECT_EQ(entities.size(), 1u);
        return entities.empty() ? nullptr : entities[0];
    }

    GameEntity* board = nullptr;
    GameEntity* tray = nullptr;
};

TEST_F(BoardAnimationTest, APlacedBlockGrowsIntoItsBoardCellOnly) {
    // The cast gives both list elements the same type; a bare nullptr would keep the list's type
    // from being deduced.
    for (GameEntity* grid : {tray, static_cast<GameEntity*>(nullptr)}) {
        BoardAnimationUtils::PlacedAnimation(*Block(grid));
    }
    EXPECT_EQ(AnimationCount(), 0);

    GameEntity* block = Block(board);
    BoardAnimationUtils::PlacedAnimation(*block);
    AnimationEntity* placed = OnlyAnimation();
    ASSERT_NE(placed, nullptr);
    EXPECT_THAT(ComponentNames(*placed),
                ElementsAreArray({"Animation", "ScaleAnimation", "TransformAnimation"}));
    EXPECT_TRUE(placed->animation().entity == block);
    EXPECT_FLOAT_EQ(placed->animation().duration, 0.15f);
    // The block has to stay on the board after growing, so completion must not destroy it.
    EXPECT_FALSE(placed->animation().destroyOnComplete);
    EXPECT_FALSE(placed->animation().onComplete);
    EXPECT_EQ(placed->animation().branch, "default");
    EXPECT_EQ(placed->transformAnimation().start, Vector3(0.92f, 0.92f, 0.92f));
    EXPECT_EQ(placed->transformAnimation().target, Vector3::one());
    EXPECT_EQ(placed->transformAnimation().easeType, F::Linear);

    // Twenty frames are a third of a second, well past the 0.15 s of the animation, which takes
    // nine frames of time.
    Step(1.0f / 60.0f, 20);
    // The scale ends exactly on the target, not merely near it.
    EXPECT_EQ(block->scale().value, Vector3::one());
    // The finished animation entity is gone as well, so placed blocks do not pile up entities.
    EXPECT_EQ(AnimationCount(), 0);
}

TEST_F(BoardAnimationTest, ARemovedBlockShrinksAndIsFlaggedDestroyedAQuarterSecondAndAFrameLater) {
    GameEntity* block = Block(board);
    BoardAnimationUtils::DestroyedAnimation(*block);
    AnimationEntity* shrink = OnlyAnimation();
    ASSERT_NE(shrink, nullptr);
    EXPECT_THAT(ComponentNames(*shrink),
                ElementsAreArray({"Animation", "ScaleAnimation", "TransformAnimation"}));
    EXPECT_FLOAT_EQ(shrink->animation().duration, 0.25f);
    EXPECT_TRUE(shrink->animation().destroyOnComplete);
    EXPECT_EQ(shrink->transformAnimation().start, Vector3::one());
    EXPECT_EQ(shrink->transformAnimation().target, Vector3::zero());
    // The easing pulls back before it closes in, so the scale may rise above one at the start of
    // the shrink.
    EXPECT_EQ(shrink->transformAnimation().easeType, F::BackEaseIn);

    // 60 frames a second: 15 frames of time, the frame that passes 0.25 s, then the completion,
    // after which the end of the frame destroys the block.
    const GameEntityRef ref(block);
    int frame = 0;
    // The limit of 100 frames ends the loop if the block is never destroyed; the range check after
    // it then fails.
    while (ref.Get() && frame < 100) {
        ++frame;
        Step(1.0f / 60.0f);
        // The fixture destroys flagged entities at the end of each step, so a block that is still
        // there must not carry the flag.
        if (ref.Get()) {
            EXPECT_FALSE(ref->isDestroyed()) << "frame " << frame;
        }
    }
    // Fifteen additions of 1/60 in float can land just below or just above 0.25, so a difference
    // of one frame is accepted.
    EXPECT_GE(frame, 16);
    EXPECT_LE(frame, 17);
    EXPECT_EQ(AnimationCount(), 0);
}

TEST_F(BoardAnimationTest, AStateAnimationDestroysItsBlockAtItsEnd) {
    GameEntity* block = Block(board);
    BoardAnimationUtils::MecanimDestroyedAnimation(*block, "explode", 0.25f);
    AnimationEntity* state = OnlyAnimation();
    ASSERT_NE(state, nullptr);
    EXPECT_THAT(ComponentNames(*state), ElementsAreArray({"Animation", "MecanimAnimation"}));
    EXPECT_EQ(state->mecanimAnimation().triggerKey, "explode");
    EXPECT_TRUE(state->animation().destroyOnComplete);
    // The state animation is not marked single, so it carries no SingleAnimation component.
    EXPECT_FALSE(state->isSingleAnimation());
    const GameEntityRef ref(block);
    // The first frame is half of the 0.25 s, enough for the trigger key to reach the block's
    // mecanim component while the block still exists.
    Step(0.125f);
    EXPECT_EQ(block->mecanim().key, "explode");
    // 0.125 has no rounding error in float, so the next frame reaches exactly 0.25 s; the other
    // two leave room for completion and destruction.
    Step(0.125f, 3);
    EXPECT_FALSE(ref.Get());
}

TEST_F(BoardAnimationTest, PlayingAStateOnTheBoardSetsTheScaleAtOnce) {
    using Play = void (*)(GameEntity&, Engine::Animator&, std::string);
    // Both functions must keep the same contract, so they run through the same checks, each with
    // an animator of its own.
    for (Play play :
         {&BoardAnimationUtils::PlayMecanimAnimation, &BoardAnimationUtils::MecanimPlacedAnimation}) {
        auto* animator = player_.CreateObject("block")->AddComponent<Engine::Animator>();
        GameEntity* inTray = Block(tray);
        inTray->ReplaceScale(Vector3(0.6f, 0.6f, 0.6f));
        play(*inTray, *animator, "placed");
        // The tray block comes first, while the animator's history is still empty: off the board
        // the call neither plays a state nor changes the scale of 0.6.
        EXPECT_TRUE(animator->history().empty());
        EXPECT_EQ(inTray->scale().value, Vector3(0.6f, 0.6f, 0.6f));

        GameEntity* onBoard = Block(board);
        onBoard->ReplaceScale(Vector3(0.92f, 0.92f, 0.92f));
        play(*onBoard, *animator, "placed");
        EXPECT_EQ(animator->currentState(), "placed");
        // No frame is stepped in between, so the scale was set inside the call, from 0.92 straight
        // to one.
        EXPECT_EQ(onBoard->scale().value, Vector3::one());
        // The state is played on the animator directly and no animation entity is made, so nothing
        // here will destroy the block later.
        EXPECT_EQ(AnimationCount(), 0);
    }
}

}  // namespace
