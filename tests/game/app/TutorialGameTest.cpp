// The tutorial game from a fresh player's first Play to its completion, played by touch through
// the overlay: the slot order and the tile restriction of the tutorial rules, the overlay's steps
// advanced by the first placement and by the next button, and both completion flags.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"
#include "framework/tutorial/TutorialDataReader.h"
#include "framework/tutorial/TutorialPanel.h"
#include "game/data/GameData.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameHarness.h"

namespace {

using Corvane::Framework::Services::Tutorial::TutorialDataReader;
using Corvane::Framework::Services::Tutorial::TutorialPanel;
using GameTestSupport::GameHarness;
using ::testing::Contains;

Engine::Vector3 WorldOf(const GameEntity& entity) {
    return entity.view().controller->gameObject()->transform()->position();
}

class TutorialGameTest : public ::testing::Test {
protected:
    GameHarness game;

    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        // The A/B variant that offers the tutorial game.
        game.db().SetString("tutorial", "enabled", true);
        Prepare();
        ASSERT_TRUE(game.PlayFromMainMenu());
        ASSERT_TRUE(game.StepUntil([this] { return game.InGameWithViews(); }, 240))
            << "the tutorial game did not come up";
        panel = TutorialPanel::Instance();
        ASSERT_NE(panel, nullptr);
    }

    // Before the first Play.
    virtual void Prepare() {}

    GameContext& context() { return game.contexts().game(); }
    int moves() { return context().gameSession().data->movesCount; }
    GameEntity* Slot(int i) { return context().pieceTrayEntity()->grid().array(i, 0).Get(); }
    GameEntity* TileAt(int x, int y) {
        for (GameEntity* e : context().GetEntities(GameMatcher::Tile())) {
            if (e->gridPosition().value == IntVector2(x, y)) {
                return e;
            }
        }
        return nullptr;
    }
    bool PopupShown() { return panel->popup && panel->popup->gameObject()->activeSelf(); }
    std::string Event() { return GameServices::Tutorial()->GetTriggeredEventName(); }

    // Touches the piece of the slot and holds it; whether it was picked.
    bool Pick(int slot) {
        finger_ = WorldOf(*Slot(slot));
        game.touch().DownAtWorld(finger_).Hold(15);
        game.Step(17);
        return context().selectedEntity() == Slot(slot);
    }
    // Carries the held piece so that its first block lies over the cell, lets go and waits until
    // the move has played out.
    void DropOn(GameEntity& piece, int x, int y) {
        const Engine::Vector3 start = finger_;
        const auto& cells = piece.grid().array;
        const GameEntity* first = nullptr;
        for (int cx = 0; cx < cells.width() && !first; ++cx) {
            for (int cy = 0; cy < cells.height() && !first; ++cy) {
                first = cells(cx, cy).Get();
            }
        }
        ASSERT_NE(first, nullptr);
        const Engine::Vector3 target = WorldOf(*TileAt(x, y)) - (WorldOf(*first) - start);
        for (int i = 1; i <= 30; ++i) {
            game.touch().MoveToWorld(start + (target - start) * (static_cast<float>(i) / 30.0f));
        }
        game.touch().Up();
        game.Step(32);
        game.Step(40);
    }
    // Taps the screen point; the frames it takes.
    void Tap(Engine::Vector2 screen) {
        game.touch().Down(screen).Up();
        game.Step(3);
    }
    Engine::Vector2 ScreenOf(const Engine::GameObject& object) {
        const auto corners = object.GetComponent<Engine::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    }

    TutorialPanel* panel = nullptr;

private:
    // Where the finger went down.
    Engine::Vector3 finger_;
};

TEST_F(TutorialGameTest, TheFirstGameIsGuidedFromTheFirstMoveToBothCompletionFlags) {
    // The level load shows the overlay with the first step: the shade around slot 0 and its cells.
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(Event(), "first_game_start");
    EXPECT_TRUE(panel->highlight->activeSelf());
    EXPECT_TRUE(panel->hand->activeSelf());
    EXPECT_TRUE(panel->dialogue->activeSelf());
    EXPECT_FALSE(panel->nextButton->gameObject()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    const Engine::Camera* camera = Engine::Camera::main();
    auto screenOf = [camera](GameEntity* e) {
        return Engine::Vector2(camera->WorldToScreenPoint(WorldOf(*e)));
    };
    EXPECT_TRUE(panel->IsInsideHighlight(screenOf(Slot(0)), 20.0f));
    EXPECT_TRUE(panel->IsInsideHighlight(screenOf(TileAt(1, 0)), 20.0f));
    EXPECT_TRUE(panel->IsInsideHighlight(screenOf(TileAt(3, 0)), 20.0f));
    EXPECT_FALSE(panel->IsInsideHighlight(screenOf(Slot(1)), 0.0f));
    EXPECT_FALSE(panel->IsInsideHighlight(screenOf(Slot(2)), 0.0f));

    // The other pieces lie under the shade, which swallows the touch.
    EXPECT_FALSE(Pick(1));
    game.touch().Up();
    game.Step(3);
    EXPECT_FALSE(Pick(2));
    game.touch().Up();
    game.Step(3);

    // Tile restriction: one cell off the prescribed cells, the piece flies back.
    ASSERT_TRUE(Pick(0));
    GameEntity* first = Slot(0);
    DropOn(*first, 2, 0);
    EXPECT_EQ(moves(), 0);
    EXPECT_THAT(game.SoundsPlayed(), Contains("PiecePlacingFailed"));
    EXPECT_EQ(Event(), "first_game_start");

    // The prescribed move advances the overlay: the checkpoint step pauses the game.
    ASSERT_TRUE(Pick(0));
    DropOn(*first, 1, 0);
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(Event(), "first_piece_placed");
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(game.db().GetString("tutorial_event", ""), "first_piece_placed");
    EXPECT_TRUE(game.db().GetBool("first_game_start_Done", false));

    // The next button shows after its delay in real time and leads through the last step to the end.
    ASSERT_TRUE(game.StepUntil([this] { return panel->nextButton->gameObject()->activeInHierarchy(); }, 60));
    Tap(ScreenOf(*panel->nextButton->gameObject()));
    EXPECT_EQ(Event(), "tutorial_rules");
    ASSERT_TRUE(game.StepUntil([this] { return panel->nextButton->gameObject()->activeInHierarchy(); }, 60));
    Tap(ScreenOf(*panel->nextButton->gameObject()));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Event(), "");
    EXPECT_TRUE(game.db().GetBool("tutorial_completed", false));
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(PlayerUtils::IsTutorialCompleted());

    // The two other pieces, on their cells, in order; the third completes the tutorial game.
    game.Step(60);
    ASSERT_TRUE(Pick(1));
    DropOn(*Slot(1), 3, 4);
    EXPECT_EQ(moves(), 2);
    ASSERT_TRUE(Pick(2));
    DropOn(*Slot(2), 6, 6);
    EXPECT_EQ(moves(), 3);
    game.Step(3);
    EXPECT_TRUE(PlayerUtils::IsTutorialCompleted());
    EXPECT_FALSE(context().isTutorialEnabled());
}

// Leaving the tutorial game (the pause menu's home, game over) hides the overlay with the game.
TEST_F(TutorialGameTest, EndingTheGameHidesTheOverlay) {
    ASSERT_TRUE(PopupShown());
    game.main().EndGame();
    EXPECT_FALSE(PopupShown());
    game.Step(3);
    EXPECT_FALSE(context().hasGameSession());
}

// A tutorial game that starts again after the app was ended on its checkpoint step (the level was
// saved before the first move): the first step is done, so the level load shows the popup with no
// step, which blocks nothing; the first move resumes the tutorial from its checkpoint.
class ResumedTutorialGameTest : public TutorialGameTest {
protected:
    void Prepare() override {
        game.db().SetString("tutorial_event", "first_piece_placed", true);
        game.db().SetBool("first_game_start_Done", true, true);
    }
};

TEST_F(ResumedTutorialGameTest, TheFirstMoveResumesTheTutorialFromItsCheckpoint) {
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(Event(), "");
    EXPECT_FALSE(panel->highlight->activeSelf()) << "no shade, no blocking";
    ASSERT_TRUE(Pick(0));
    DropOn(*Slot(0), 1, 0);
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(Event(), "first_piece_placed");
    EXPECT_TRUE(panel->highlight->activeSelf());
    EXPECT_TRUE(panel->dialogue->activeSelf());
}

// The shipped definitions: a chain of steps from "first_game_start" to "tutorialEnd", each
// started by an event that has its record, with pictures that load.
TEST(TutorialDataTest, TheStepsChainFromTheFirstGameStartToTheTutorialsEnd) {
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    const auto events = Engine::Resources::LoadText("TutorialData/tutorialEvents");
    const auto steps = Engine::Resources::LoadText("TutorialData/tutorialSteps");
    ASSERT_TRUE(events && steps);
    const auto eventData = TutorialDataReader::ReadEvents(events->text());
    const auto stepData = TutorialDataReader::ReadSteps(steps->text());
    std::string event = "first_game_start";
    std::set<std::string> seen;
    while (event != "tutorialEnd") {
        SCOPED_TRACE(event);
        ASSERT_TRUE(seen.insert(event).second) << "the chain runs in a circle";
        const auto* step = stepData.get(event);
        ASSERT_TRUE(step && *step);
        EXPECT_EQ((*step)->inputEventName, event);
        EXPECT_TRUE(eventData.get(event)) << "no event record";
        for (const std::string& path : {(*step)->dImage.imageDataPath, (*step)->hImageData.imageDataPath,
                                        (*step)->nbImage.imageDataPath}) {
            if (!path.empty()) {
                EXPECT_NE(Engine::Resources::LoadSprite(path), nullptr) << path;
            }
        }
        event = (*step)->outputEventName;
    }
    EXPECT_EQ(seen.size(), stepData.size()) << "every step lies on the chain";
}

}  // namespace
