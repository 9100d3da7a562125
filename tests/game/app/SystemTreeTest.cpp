/*
 * Pins the run order of the game's systems and the life of their tree. The first test builds the
 * tree over bare contexts and compares its structure only. The others run it inside the booted
 * game, where a change made between two frames is delivered by the next one, and where the tree
 * has to be gone before the contexts it works on are released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameController.h"
#include "game/model/Events/GameEventSystems.h"
#include "game/model/Events/PlayerEventSystems.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameListeners.h"
#include "game/rules/Systems/SystemTree.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using ::testing::ElementsAreArray;

TEST(SystemTreeTest, TheTreeHoldsEverySystemInRunOrder) {
    Contexts contexts;
    // Locals are destroyed in reverse order, so the tree goes before the contexts it was built
    // over; keep the two declarations in this order.
    const std::unique_ptr<NamedFeature> root = GameController::CreateSystems(contexts);
    // A feature comes before its members, and each path carries the names of its parents. The
    // comparison is by position, so a new system has to be entered exactly where it runs:
    // InputCleanupSystem, for instance, must stay behind the input systems whose frame it closes.
    const std::vector<std::string> expected = {
        "Game Systems",
        "Game Systems/BoardSystems",
        "Game Systems/BoardSystems/CommandExecuteSystem",
        "Game Systems/BoardSystems/CheckMoveSystem",
        "Game Systems/BoardSystems/LoadLevelSystem",
        "Game Systems/BoardSystems/GenerateNewPiecesSystem",
        "Game Systems/BoardSystems/GameInputSystems",
        "Game Systems/BoardSystems/GameInputSystems/GameInputDownSystem",
        "Game Systems/BoardSystems/GameInputSystems/GameInputDragSystem",
        "Game Systems/BoardSystems/GameInputSystems/TutorialSystem",
        "Game Systems/BoardSystems/GameInputSystems/GameInputUpSystem",
        "Game Systems/BoardSystems/GameInputSystems/InputCleanupSystem",
        "Game Systems/BoardSystems/ControlPiecePlacementSystem",
        "Game Systems/BoardSystems/PiecePlacementSystem",
        "Game Systems/BoardSystems/ClearBoardSystem",
        "Game Systems/BoardSystems/HealthSystem",
        "Game Systems/BoardSystems/RemoveBlocksSystem",
        "Game Systems/BoardSystems/CheckBoardSystem",
        "Game Systems/BoardSystems/ScoreSystem",
        "Game Systems/BoardSystems/RemoveBlocksByColorSystem",
        "Game Systems/PlayerSystems",
        "Game Systems/PlayerSystems/InitializePlayerSystem",
        "Game Systems/PlayerSystems/ChangeThemeSystem",
        "Game Systems/PlayerSystems/PurchaseThemeSystem",
        "Game Systems/PlayerSystems/TimeSystem",
        "Game Systems/PlayerSystems/SaveLevelSystem",
        "Game Systems/CameraSystems",
        "Game Systems/CameraSystems/CameraTargetSystem",
        "Game Systems/CameraSystems/CameraSizeSystem",
        "Game Systems/ViewSystem",
        "Game Systems/AnimationSystems",
        "Game Systems/AnimationSystems/AnimationSystem",
        "Game Systems/AnimationSystems/AnimationDelaySystem",
        "Game Systems/AnimationSystems/AnimationDurationSystem",
        "Game Systems/AnimationSystems/TransformAnimationSystem",
        "Game Systems/AnimationSystems/ValueAnimationSystem",
        "Game Systems/AnimationSystems/MecanimAnimationSystem",
        "Game Systems/AnimationSystems/AnimationCleanupSystem",
        "Game Systems/PlayerEventSystems",
        "Game Systems/GameEventSystems",
        "Game Systems/DestroyEntitySystem",
    };
    EXPECT_THAT(SystemTree::Paths(*root), ElementsAreArray(expected));
    // The event features are the data model's own, each with its own instances.
    ASSERT_EQ(root->members().size(), 8u);
    // Counted over the direct members only: BoardSystems is 0, AnimationSystems 4, and the two
    // event features 5 and 6, ahead of DestroyEntitySystem at 7. The cast checks the class, which
    // the names in the paths cannot prove.
    EXPECT_NE(dynamic_cast<const PlayerEventSystems*>(root->members()[5]), nullptr);
    EXPECT_NE(dynamic_cast<const GameEventSystems*>(root->members()[6]), nullptr);
}

class ScoreProbe final : public IGameScoreListener {
public:
    // Keeps each value in call order, so a repeated notification shows up as a second element.
    void OnScore(GameEntity&, std::int64_t value) override { values.push_back(value); }
    std::vector<std::int64_t> values;
};

using GameLoopTest = GameTest;

TEST_F(GameLoopTest, EveryFrameRunsTheTreeAndAScoreChangeReachesItsListenersTwice) {
    game.Boot();
    // A change from before the tree exists reaches nobody.
    ScoreProbe probe;
    GameContext& context = game.contexts().game();
    // The listener sits on an entity of its own, not on the one that holds the score, so it hears
    // of a score change on another entity.
    context.CreateEntity()->AddGameScoreListener(&probe);
    GameEntity* session = context.CreateEntity();
    session->AddScore(5);
    ASSERT_TRUE(game.StepUntil([&] { return game.started(); }, 10));
    // The controller starts only on the frame after the game does. Without these extra frames the
    // list would be empty simply because the tree had not run yet.
    game.Step(3);
    EXPECT_TRUE(probe.values.empty());

    session->ReplaceScore(12);
    game.Step();
    // Once from the player event systems, once from the game event systems, in the frame.
    EXPECT_EQ(probe.values, (std::vector<std::int64_t>{12, 12}));
    game.Step(2);
    // Frames without a new change add nothing, so each change is delivered in one frame only.
    EXPECT_EQ(probe.values.size(), 2u);
}

TEST_F(GameLoopTest, TheTreeGoesWithTheSceneBeforeTheContexts) {
    ASSERT_TRUE(game.BootAndStart());
    game.Step(2);
    // A program quits its player, then lets the contexts go; the scene frees its objects later.
    game.player().Quit();
    // Checked without stepping a frame: the controller and its object must be gone as soon as Quit
    // returns, because the contexts are released next.
    EXPECT_EQ(game.gameController(), nullptr);
    EXPECT_EQ(game.FindObject("Game"), nullptr);
    Contexts::sharedInstance(nullptr);
    // There is no expectation after this frame; the test passes if it runs through without
    // anything reaching for the released contexts.
    game.Step();
}

}  // namespace
