// The command pipeline in the game's own system tree: command timers first, the move check
// second, entity destruction last.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Time.h"
#include "game/model/Game/GameContext.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using CommandPipelineTest = GameTest;

TEST_F(CommandPipelineTest, ACommandFromOutsideTheFrameRunsGoesAndIsFollowedByOneBoardCheck) {
    ASSERT_TRUE(game.BootAndStart());
    game.log().Clear();  // start-up's own lines are not this test's business
    GameContext& context = game.contexts().game();
    std::vector<std::int64_t> checks;
    const Ecs::HandlerId id = context.GetGroup(GameMatcher::CheckBoardCommand())
                                  .group()
                                  .OnEntityAdded.Add([&](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) {
                                      checks.push_back(game.frame());
                                  });
    auto session = std::make_shared<GameSessionData>();
    context.SetGameSession(session);

    // Made between frames, as a touch callback makes it: due in the next frame. A bare timer, so
    // that no consumer of the tree takes it before the test does.
    GameEntity* block = context.CreateEntity();
    GameEntity* command = context.CreateEntity();
    command->AddExecuteTimer(0.0f);
    const std::int64_t start = game.frame();
    game.Step();
    EXPECT_TRUE(command->isExecute());
    EXPECT_FALSE(command->hasExecuteTimer());

    // Its consumer flags it; the last system of that frame destroys it.
    command->isDestroyed(true);
    block->isDestroyed(true);
    game.Step();
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(block->isEnabled());
    EXPECT_THAT(checks, IsEmpty());

    // Nothing pending any more: one board check, and no second one while it waits.
    game.Step(3);
    EXPECT_THAT(checks, ElementsAre(start + 3));
    EXPECT_NEAR(session->duration, 5 * GameHarness::kFrameSeconds, 1e-5);
    (void)context.GetGroup(GameMatcher::CheckBoardCommand()).group().OnEntityAdded.Remove(id);
    EXPECT_THAT(game.log().Lines(Engine::LogType::Error), IsEmpty());
}

}  // namespace
