/*
 * Runs TimeSystem by hand, without a game around it, in the order of a frame: the player steps,
 * Execute adds the frame's unscaled time to the entities that have Time, and Cleanup sets them
 * back to zero.
 */
#include "game/rules/Systems/Player/TimeSystem.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/Player.h"
#include "engine/Time.h"
#include "game/model/Player/PlayerContext.h"
#include "tests/support/TestSupport.h"

namespace {

class TimeSystemTest : public TestSupport::SingletonTest {
protected:
    // The player is made after the base set-up and destroyed before the base tear-down.
    void SetUp() override {
        SingletonTest::SetUp();
        player.emplace();
    }
    void TearDown() override {
        player.reset();
        SingletonTest::TearDown();
    }
    std::optional<Engine::Player> player;
};

TEST_F(TimeSystemTest, BetweenExecuteAndCleanupTimeHoldsTheUnscaledFrameTime) {
    Contexts contexts;
    PlayerEntity* clock = contexts.player().CreateEntity();
    clock->AddTime(5.0);
    PlayerEntity* other = contexts.player().CreateEntity();
    TimeSystem system(contexts);
    system.Initialize();

    Engine::Time::timeScale(0.0f);  // the unscaled time goes on
    player->Step(0.25f);
    system.Execute();
    EXPECT_DOUBLE_EQ(clock->time().value, 5.25);
    EXPECT_FALSE(other->hasTime());
    system.Cleanup();
    EXPECT_DOUBLE_EQ(clock->time().value, 0.0);

    PlayerEntity* late = contexts.player().CreateEntity();
    late->AddTime(0.0);
    player->Step(0.125f);
    system.Execute();
    // 0.125 and not 5.375, because Cleanup cleared the earlier sum.
    EXPECT_DOUBLE_EQ(clock->time().value, 0.125);
    EXPECT_DOUBLE_EQ(late->time().value, 0.125) << "an entity that gains Time joins";
    Engine::Time::timeScale(1.0f);
}

}  // namespace
