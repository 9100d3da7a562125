// A seeded soak of the game with its screens: between drops of random tray pieces on random board
// cells, a random live button of the topmost menu is pressed; all the while no error is logged,
// one full menu is current and the popup list holds each open popup once.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UrlOpener.h"
#include "game/model/Game/GameContext.h"
#include "tests/game/menus/ScreensTestSupport.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A build under a sanitizer runs each frame much more slowly, so it plays fewer frames. The
// minimum counts at the end scale along: 3000 / 400 is 7 in whole numbers, so at least 8 presses
// and 8 drops are needed.
constexpr int kFrames = 3000;
#else
// At this length EXPECT_GT asks for more than 20000 / 400 = 50, so at least 51 presses and 51
// drops.
constexpr int kFrames = 20000;
#endif

class ScreensSoakTest : public ScreensSupport::ScreensFixture {
protected:
    // The live, interactable buttons of the menu.
    static std::vector<Engine::Button*> Buttons(Corvane::MenuSystem::Menu& menu) {
        std::vector<Engine::Button*> out;
        for (Engine::Button* b : menu.gameObject()->GetComponentsInChildren<Engine::Button>(false)) {
            if (b->isActiveAndEnabled() && b->IsInteractable()) {
                out.push_back(b);
            }
        }
        return out;
    }
    // The ASSERT macros return from this function only, so the caller has to look at
    // HasFatalFailure() to stop.
    void CheckManager() {
        Corvane::MenuSystem::Menu* current = manager()->currentMenu();
        ASSERT_NE(current, nullptr);
        ASSERT_FALSE(current->IsPopup());
        const std::vector<Corvane::MenuSystem::Menu*> listed = manager()->popups();
        for (std::size_t i = 0; i < listed.size(); ++i) {
            ASSERT_NE(listed[i], nullptr);
            ASSERT_TRUE(listed[i]->IsPopup());
            ASSERT_TRUE(listed[i]->gameObject()->activeSelf())
                << listed[i]->ClassName() << " is listed but hidden";
            // Starting at i + 1 compares each pair once and never a popup with itself.
            for (std::size_t j = i + 1; j < listed.size(); ++j) {
                ASSERT_NE(listed[i], listed[j]);
            }
        }
    }
};

TEST_F(ScreensSoakTest, RandomPressesAndDropsKeepTheMenusSound) {
    // Contact us would hand the mail link to the system.
    Engine::Application::SetUrlOpener(std::make_shared<Engine::RecordingUrlOpener>());
    // Errors already logged during start-up are the baseline; only a change of this sum fails the
    // test.
    const std::size_t errorsBefore =
        game.log().Count(Engine::LogType::Error) + game.log().Count(Engine::LogType::Exception);
    // The fixed seed makes a run repeatable. Each choice draws from this one engine, so an added
    // or removed draw changes everything that follows it.
    std::mt19937 random(20261228u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    GameContext& g = Contexts::sharedInstance().game();
    int presses = 0;
    int drops = 0;
    int frame = 0;
    // The frame counter is shared with the outer loop, so a drop near the end is cut short at
    // kFrames. The first broken rule ends the stepping at once.
    const auto step = [&](int n) {
        for (int i = 0; i < n && frame < kFrames; ++i, ++frame) {
            game.Step();
            CheckManager();
            if (HasFatalFailure()) {
                return;
            }
        }
    };
    while (frame < kFrames && !HasFatalFailure()) {
        // A popup hides the menu below it from the soak: only the topmost menu's buttons are
        // candidates.
        Corvane::MenuSystem::Menu* top = manager()->GetPresentingPopup();
        if (!top) {
            top = manager()->currentMenu();
        }
        const bool onBoard = top && top->ClassName() == "InGameMenu" && g.hasGameSession();
        // On the board about 80% of the rounds try a drop; the rest, and rounds without a piece or
        // tile, go on to the press below, which has its own chance of 30%.
        if (onBoard && unit(random) < 0.8f) {
            // A drop: a tray piece onto a random tile.
            std::vector<GameEntity*> pieces;
            for (GameEntity* e :
                 g.GetEntities(GameMatcher::AllOf({GameMatcher::Piece(), GameMatcher::Position()}))) {
                // A piece already flagged as destroyed can still be matched by the group query, so
                // it is left out here.
                if (!e->isDestroyed()) {
                    pieces.push_back(e);
                }
            }
            std::vector<GameEntity*> tiles;
            for (GameEntity* e :
                 g.GetEntities(GameMatcher::AllOf({GameMatcher::Tile(), GameMatcher::Position()}))) {
                tiles.push_back(e);
            }
            if (!pieces.empty() && !tiles.empty()) {
                GameEntity* piece = pieces[random() % pieces.size()];
                GameEntity* tile = tiles[random() % tiles.size()];
                game.touch().DownAtWorld(piece->position().value);
                // Frames between down, move and up let the game see each stage of the drag;
                // without them all three would fall into one frame.
                step(2);
                game.touch().MoveToWorld(tile->position().value);
                step(2);
                game.touch().Up();
                ++drops;
                step(30);
                continue;
            }
        }
        if (top && unit(random) < 0.3f) {
            std::vector<Engine::Button*> buttons = Buttons(*top);
            if (!buttons.empty()) {
                buttons[random() % buttons.size()]->onClick().Invoke();
                ++presses;
            }
        }
        // The remainder is 0 to 19, so 1 to 20 frames pass. At least one passes even when nothing
        // was pressed, which keeps the outer loop moving to its end.
        step(1 + static_cast<int>(random() % 20));
    }
    // Guards against a soak that stays sound only because it hardly did anything.
    EXPECT_GT(presses, kFrames / 400);
    EXPECT_GT(drops, kFrames / 400);
    const std::size_t errors =
        game.log().Count(Engine::LogType::Error) + game.log().Count(Engine::LogType::Exception);
    if (errors != errorsBefore) {
        for (const Engine::LogEntry& e : game.log().Entries()) {
            if (e.type == Engine::LogType::Error || e.type == Engine::LogType::Exception) {
                ADD_FAILURE() << e.text;
            }
        }
    }
}

}  // namespace
