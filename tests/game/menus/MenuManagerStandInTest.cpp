// The menu manager's stand-in playing in place of the screens: a game where the main menu would
// show, and a restart at the next finger after the game-over popup.

#include <gtest/gtest.h>

#include "engine/Math/Vector2.h"
#include "engine/Scene.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Menus.h"
#include "tests/game/support/GameHarness.h"

namespace {

using GameTestSupport::GameHarness;

bool Playing(GameHarness& game) {
    GameContext& context = game.contexts().game();
    return context.hasGameSession() && context.isBoard() && context.isPieceTray();
}

int GameIndex(GameHarness& game) {
    return game.contexts().game().gameSession().data->gameIndex;
}

bool HasSavedLevel(GameHarness& game) {
    return !game.contexts().player().GetEntities(PlayerMatcher::SavedLevel()).empty();
}

// Boots with autoPlay as given and steps until the main menu was asked for and 30 frames more.
void BootToTheMainMenu(GameHarness& game, bool autoPlay) {
    game.Boot().menuManager->autoPlay(autoPlay);
    ASSERT_TRUE(game.StepUntil(
        [&] {
            for (const MenuManagerStandIn::Request& r : game.MenuRequests()) {
                if (r.menu == Menus::MainMenu) {
                    return true;
                }
            }
            return false;
        },
        30));
    game.Step(30);
}

TEST(MenuManagerStandInTest, WithAutoPlayTheMainMenuStartsTheCurrentLevel) {
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "autoPlay" : "no autoPlay");
        GameHarness game;
        BootToTheMainMenu(game, autoPlay);
        EXPECT_EQ(Playing(game), autoPlay);
        if (autoPlay) {
            EXPECT_EQ(game.contexts().game().gameSession().data->levelId, "default");
            // The tray was filled, the level saved.
            EXPECT_TRUE(HasSavedLevel(game));
        }
    }
}

TEST(MenuManagerStandInTest, AfterTheGameOverPopupTheNextFingerRestartsOnce) {
    GameHarness game;
    BootToTheMainMenu(game, true);
    ASSERT_TRUE(Playing(game));
    const int firstIndex = GameIndex(game);
    MenuManagerStandIn& menus = *game.scene().menuManager;
    EXPECT_FALSE(menus.awaitingRestart());

    // A finger before the popup is an ordinary touch.
    const Engine::Vector2 corner(10.0f, 10.0f);
    game.touch().Down(corner).Up();
    game.Step(3);
    ASSERT_TRUE(Playing(game));
    EXPECT_EQ(GameIndex(game), firstIndex);

    menus.Present(Menus::FailedPopup, false);
    EXPECT_TRUE(menus.awaitingRestart());
    game.Step(5);
    EXPECT_TRUE(Playing(game)) << "the popup waits for a finger";

    game.touch().Down(corner);
    game.Step();
    // The retry: the game and its saved level go at once, the next game is asked for three frames
    // later and builds in the frame after.
    EXPECT_FALSE(menus.awaitingRestart());
    EXPECT_FALSE(game.contexts().game().hasGameSession());
    EXPECT_FALSE(HasSavedLevel(game));
    ASSERT_TRUE(game.StepUntil([&] { return Playing(game); }, 10));
    EXPECT_EQ(GameIndex(game), firstIndex + 1);

    // The popup is gone: lifting that finger and touching again play on.
    game.touch().Up().Down(corner).Up();
    game.Step(10);
    ASSERT_TRUE(Playing(game));
    EXPECT_EQ(GameIndex(game), firstIndex + 1);
}

TEST(MenuManagerStandInTest, WithoutAutoPlayTheGameOverPopupOnlyRecordsTheRequest) {
    GameHarness game;
    BootToTheMainMenu(game, false);
    game.main().Play("default");
    ASSERT_TRUE(game.StepUntil([&] { return Playing(game); }, 10));
    MenuManagerStandIn& menus = *game.scene().menuManager;
    menus.Present(Menus::FailedPopup, false);
    EXPECT_FALSE(menus.awaitingRestart());
    game.touch().Down({10.0f, 10.0f}).Up();
    game.Step(10);
    EXPECT_TRUE(Playing(game));
}

TEST(MenuManagerStandInTest, TurningAutoPlayOffOrDestroyingTheStandInStopsTheWait) {
    GameHarness game;
    BootToTheMainMenu(game, true);
    MenuManagerStandIn& menus = *game.scene().menuManager;
    menus.Present(Menus::FailedPopup, false);
    ASSERT_TRUE(menus.awaitingRestart());
    menus.autoPlay(false);
    EXPECT_FALSE(menus.awaitingRestart());
    const int index = GameIndex(game);
    game.touch().Down({10.0f, 10.0f}).Up();
    game.Step(10);
    ASSERT_TRUE(Playing(game));
    EXPECT_EQ(GameIndex(game), index);

    // Destroyed while it waits: the finger reaches no handler of a gone stand-in.
    menus.autoPlay(true);
    menus.Present(Menus::FailedPopup, false);
    Engine::Scene::Destroy(menus.gameObject());
    game.Step();
    game.touch().Down({10.0f, 10.0f}).Up();
    game.Step(10);
    ASSERT_TRUE(Playing(game));
    EXPECT_EQ(GameIndex(game), index);
}

}  // namespace
