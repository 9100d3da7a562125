// The harness itself: what later tests read back reaches it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio/AudioSource.h"
#include "engine/Input/Touch.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "framework/haptic/HapticType.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Services::HapticService::HapticType;
using ::testing::ElementsAre;

using HarnessTest = GameTest;

TEST_F(HarnessTest, SoundsHapticsTouchesAndKeysComeBackToTheTest) {
    ASSERT_TRUE(game.BootAndStart());
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_EQ(Engine::Screen::height(), 1920);
    EXPECT_TRUE(game.dataFolder().string().find("tessara-test-") != std::string::npos);

    // Sounds of the game's resources, on the recording output.
    auto* source = Engine::Scene::Create<Engine::AudioSource>("Speaker");
    source->clip(Engine::Resources::LoadAudioClip("Audio/UiTap"));
    source->Play();
    EXPECT_THAT(game.SoundsPlayed(), ElementsAre("UiTap"));

    // Haptics through the haptic service, on the recording library.
    GameServices::Haptic()->TriggerHaptic(HapticType::LightImpact);
    EXPECT_THAT(game.haptics().patterns, ElementsAre(static_cast<int>(HapticType::LightImpact)));

    // A scripted finger, one event per frame.
    std::vector<Engine::Vector2> downs;
    const Base::HandlerId id =
        Engine::Touch::fingerDown().Add([&](const Engine::Finger& f) { downs.push_back(f.screenPosition); });
    game.touch().Down({540.0f, 300.0f}).Hold(1).Up();
    ASSERT_TRUE(game.StepUntil([&] { return game.touch().done(); }, 10));
    (void)Engine::Touch::fingerDown().Remove(id);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], Engine::Vector2(540.0f, 300.0f));

    // Persisted keys through the persistence service.
    game.db().SetInt("game_index", 4, true);
    EXPECT_EQ(game.db().GetInt("game_index", 0), 4);
}

}  // namespace
