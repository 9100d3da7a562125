/*
 * Boots the game with fakes in the service slots but the default tutorial service, then changes
 * tutorial keys through the database and checks that the running service follows them and writes
 * back there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "framework/tutorial/TutorialService.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Services::Tutorial::TutorialService;

using TutorialSlotTest = GameTest;

// This build's tutorial slot boots the tutorial service, which keeps its progress in the facade's
// persistence service.
TEST_F(TutorialSlotTest, TheDefaultSlotRegistersTheTutorialServiceOverTheFacadesDatabase) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    // Set after the fakes, so that filling the slots cannot replace it, and before the boot that
    // uses it.
    game.slots().Tutorial = GameServiceSlots::Default().Tutorial;
    ASSERT_TRUE(game.BootAndStart(10));

    const auto tutorial = std::dynamic_pointer_cast<TutorialService>(GameServices::Tutorial());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsTutorialDone());
    // Changed after the boot, so the answer must follow the stored flag rather than a value fixed
    // at startup.
    GameServices::DB()->SetBool("tutorial_completed", true, true);
    EXPECT_TRUE(tutorial->IsTutorialDone());
    GameServices::DB()->SetBool("tutorial_completed", false, true);

    // A seeded value shows that the trigger itself rewrites the key.
    GameServices::DB()->SetString("tutorial_event", "somewhere", true);
    EXPECT_TRUE(GameServices::Tutorial()->TriggerStepWithEventName("chapter__ends"));
    // The fallback "?" differs from the expected text, so a missing key would fail here.
    EXPECT_EQ(GameServices::DB()->GetString("tutorial_event", "?"), "");
}

}  // namespace
