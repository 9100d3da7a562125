/*
 * Steps a player by hand to compare two clocks read through IEngineTimeWrapper: one counts real
 * time since startup, the other scaled time since the level was loaded.
 */
#include "framework/core/Chrono/EngineTimeWrapper.h"

#include <gtest/gtest.h>

#include "engine/Player.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Chrono::EngineTimeWrapper;
using Corvane::Framework::Core::Chrono::IEngineTimeWrapper;

class EngineTimeWrapperTest : public TestSupport::SingletonTest {};

TEST_F(EngineTimeWrapperTest, ReadsRealTimeSinceStartupAndScaledTimeSinceLevelLoad) {
    Engine::Player player;
    EngineTimeWrapper wrapper;
    IEngineTimeWrapper& clock = wrapper;
    EXPECT_EQ(clock.GetRealtimeSinceStartup(), 0.0f);
    EXPECT_EQ(clock.GetTimeSinceLevelLoad(), 0.0f);

    // At scale 2, two steps of 0.25 add 0.5 to the real clock and 1.0 to the level clock.
    player.timeScale(2.0f);
    player.Step(0.25f);
    player.Step(0.25f);
    EXPECT_FLOAT_EQ(clock.GetRealtimeSinceStartup(), 0.5f);
    EXPECT_FLOAT_EQ(clock.GetTimeSinceLevelLoad(), 1.0f);

    // A scene load restarts the level clock only.
    player.LoadScene("Other");
    player.Step(0.25f);
    player.Step(0.25f);
    // At scale 2, 0.5 is one step's worth of level time, not two; the real clock gains both steps.
    EXPECT_FLOAT_EQ(clock.GetRealtimeSinceStartup(), 1.0f);
    EXPECT_FLOAT_EQ(clock.GetTimeSinceLevelLoad(), 0.5f);
}

}  // namespace
