// The game's analytics events from a played game: the calls the menus and the systems make, in
// order, and the records they become in the analytics client's buffer, with the game's constant
// payload values.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "engine/Application.h"
#include "engine/UI/Button.h"
#include "framework/analytics/Libraries/File/BufferFile.h"
#include "framework/analytics/ZVA.h"
#include "framework/analytics/ZVAnalytics.h"
#include "framework/core/Logging/Logger.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "game/menus/FailedPopup.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/PlayedGame.h"

namespace {

namespace SDK = Corvane::Framework::Services::Analytics::SDK;
using Call = AnalyticsGameUtils::Call;
using GameTestSupport::GameHarness;
using GameTestSupport::PlayedGame;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The game's calls since the mark, without the menus' "ui" events unless asked.
std::vector<Call> CallsSince(const GameHarness& harness, std::size_t mark, bool withUi = false) {
    // The mark is the size of the harness's call list at an earlier moment, so the loop starts at
    // the first call made after it. Calls are copied, which keeps the result unchanged while the
    // game goes on adding to the list. A mark equal to the current size gives an empty result.
    std::vector<Call> calls;
    const std::vector<Call>& all = harness.AnalyticsCalls();
    for (std::size_t i = mark; i < all.size(); ++i) {
        if (withUi || all[i].name != "SendUIEvent") {
            calls.push_back(all[i]);
        }
    }
    return calls;
}

// Names the events the game itself sends; records in the buffer under other names are skipped, so
// exact comparisons of the list stay possible.
bool IsGameEvent(const std::string& name) {
    for (const char* game : {"start", "endgame", "ui", "tutorial_funnel", "rewarded_funnel"}) {
        if (name == game) {
            return true;
        }
    }
    return false;
}

// The records of the game's events in the analytics client's buffer file, as
// "name key=value key=value ..." over the payload keys asked for.
std::vector<std::string> BufferedEvents(const std::vector<std::string>& keys) {
    // Opens the client's buffer by its path with a reader of its own, so the tests see what has
    // been written to the file and not the client's state in memory.
    SDK::Libraries::File::BufferFile file(
        Engine::Application::persistentDataPath() + "/" + SDK::ZVAnalytics::BufferFilename,
        Corvane::Framework::Logging::Logger::Factory::Create("GameEventsTest"));
    std::deque<SDK::Libraries::File::BufferFile::Entry> entries;
    file.Load(entries);
    std::vector<std::string> events;
    for (const auto& entry : entries) {
        // The lookup can fail in two ways: a null pointer means the key is absent, an empty
        // optional means it is present without a value. Both have to be ruled out before the name
        // is read.
        const auto* name = entry.event.d.get("ev");
        if (name == nullptr || !*name || !entry.event.p || !IsGameEvent(**name)) {
            continue;
        }
        std::string text = **name;
        // Pairs follow the order of the keys asked for, not that of the record. An absent key is
        // left out and a null value is written as "<null>", so asking for type, screen and
        // game_index gives "start type=startgame game_index=1" for an event without a screen.
        for (const std::string& key : keys) {
            if (const auto* value = entry.event.p->get(key)) {
                text += " " + key + "=" + value->value_or("<null>");
            }
        }
        events.push_back(text);
    }
    return events;
}

// The menu of type T presented on top (popup first), once its buttons take presses.
template <class T>
T* Showing(GameHarness& harness, const Engine::Ref<Engine::Button> T::*button) {
    // The search writes the menu through the captured reference on each try, so after a success it
    // holds the one that passed. After a timeout it may hold a menu whose button was not ready,
    // which is why the return value depends on shown.
    T* menu = nullptr;
    const bool shown = harness.StepUntil(
        [&] {
            Corvane::MenuSystem::MenuManager* manager = harness.menuManager();
            if (manager == nullptr) {
                return false;
            }
            // The popup is tried before the menu beneath it, and the cast gives null when the one
            // on top is of another type.
            menu = dynamic_cast<T*>(manager->GetPresentingPopup());
            if (menu == nullptr) {
                menu = dynamic_cast<T*>(manager->GetPresentingMenu());
            }
            Engine::Button* b = menu != nullptr ? (menu->*button).Get() : nullptr;
            return b != nullptr && b->IsInteractable() && b->gameObject()->activeInHierarchy();
        },
        120);
    return shown ? menu : nullptr;
}

template <class T>
[[nodiscard]] bool Press(GameHarness& harness, const Engine::Ref<Engine::Button> T::*button) {
    // Waits up to 120 frames for the button, then raises its click event directly, without a
    // touch. False means the button never became ready, and nothing was pressed.
    T* menu = Showing<T>(harness, button);
    if (menu == nullptr) {
        return false;
    }
    (menu->*button)->onClick().Invoke();
    return true;
}

// A board of four colours in a 2 x 2 pattern (nothing clears) with (0, 0) and (1, 8) free and
// blocks of colour 1 at (1, 7) and (2, 8); the tray holds two single blocks of colour 1 and a
// 2 x 2 square. The first single block on (1, 8) clears the L of three (the square still finds
// no room); the second on (0, 0) ends the game.
void CraftTwoDropsToGameOver(PlayedGame& play) {
    play.ClearBoard();
    const auto& grid = play.board().grid().array;
    for (int x = 0; x < grid.width(); ++x) {
        for (int y = 0; y < grid.height(); ++y) {
            const bool free = (x == 0 && y == 0) || (x == 1 && y == 8);
            const bool group = (x == 1 && y == 7) || (x == 2 && y == 8);
            // Cells without a tile are passed over, since no block can be put there.
            if (!free && play.TileAt({x, y})) {
                // The formula gives colours 2 to 5: (3, 4) gets 1 + 0 + 2 = 3, its right neighbour
                // 2 and its upper neighbour 5. Cells side by side thus always differ, and colour 1
                // is left to the group. The two group blocks touch only diagonally until the drop
                // on (1, 8) joins them.
                ASSERT_NE(play.PutBlock({x, y}, group ? 1 : x % 2 + 2 * (y % 2) + 2), nullptr);
            }
        }
    }
    // After the first drop (1, 7), (1, 8), (2, 8) and (0, 0) are free, but a square there would
    // need (2, 7) too, so only the second single block keeps the game going. Placed on (0, 0), it
    // meets colours 3 and 4, clears nothing and leaves the square without a place.
    play.SetTray({{"piece_1", {1}}, {"piece_1", {1}}, {"piece_square_4", {1}}});
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.Settled(); }, 60));
}

TEST(GameEventsTest, APlayedGameReportsStartDropsGameOverAndRetry) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    EXPECT_THAT(play.harness.AnalyticsCalls(),
                ElementsAre(Call{"InitializeConstantEvents", {}}, Call{"SendUIEvent", {"play", "MainMenu"}},
                            Call{"SendStartEvent", {}}));
    // Starting the first game raises the index from 0 to 1; the indices in the records further
    // down build on this.
    const int gameIndex = play.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0);
    ASSERT_EQ(gameIndex, 1);

    CraftTwoDropsToGameOver(play);
    // Everything up to here belongs to the start and the crafted board, so the later checks see
    // only what the drops cause.
    std::size_t mark = play.harness.AnalyticsCalls().size();
    ASSERT_TRUE(play.DropAndSettle(*play.Pieces().front(), {1, 8}));
    ASSERT_EQ(play.session().groupsDestroyed, 1);
    EXPECT_THAT(CallsSince(play.harness, mark), IsEmpty()) << "a drop outside the tutorial sends nothing";
    ASSERT_FALSE(play.session().isGameEnded);

    ASSERT_TRUE(play.DropAndSettle(*play.Pieces().front(), {0, 0}));
    ASSERT_TRUE(play.session().isGameEnded);
    EXPECT_THAT(CallsSince(play.harness, mark), ElementsAre(Call{"SendEndGameEvent", {}}));
    // A copy, because the retry starts a new session and the score and duration of this one are
    // compared after that.
    const GameSessionData ended = play.session();
    EXPECT_EQ(ended.blocksDestroyed, 3);
    EXPECT_GT(ended.duration, 0.0f);
    mark = play.harness.AnalyticsCalls().size();

    // The game-over popup's retry starts the next game without a second "endgame".
    ASSERT_TRUE(Press(play.harness, &Corvane::MenuSystem::FailedPopup::retryButton));
    // Ready alone could still hold for the ended game; a move count of 0 shows that the new
    // session is in place.
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.Ready() && play.session().movesCount == 0; }, 120));
    EXPECT_THAT(CallsSince(play.harness, mark, true),
                ElementsAre(Call{"SendUIEvent", {"retry", "FailedPopup"}}, Call{"SendStartEvent", {}}));
    EXPECT_EQ(play.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0), gameIndex + 1);

    // What reached the analytics client: the events in order, each with the game's index at the
    // time it was built and the player's theme.
    const std::string skin = play.harness.contexts().player().hasTheme()
                                 ? play.harness.contexts().player().theme().current
                                 : std::string();
    EXPECT_FALSE(skin.empty());
    // The index is read while a record is built: the press on Play comes before the first game
    // raises it and so carries 0, and the press on retry still carries 1, just ahead of the start
    // with 2.
    EXPECT_THAT(BufferedEvents({"type", "screen", "game_index", "skin_id"}),
                ElementsAre("ui type=play screen=MainMenu game_index=0 skin_id=" + skin,
                            "start type=startgame game_index=1 skin_id=" + skin,
                            "endgame type=lose game_index=1 skin_id=" + skin,
                            "ui type=retry screen=FailedPopup game_index=1 skin_id=" + skin,
                            "start type=startgame game_index=2 skin_id=" + skin));
    // The two drops are the two moves, and the three blocks of colour 1 form the single group
    // destroyed.
    EXPECT_THAT(BufferedEvents({"moves_count", "block_destroyed", "score", "is_highscore", "groups_destroyed",
                                "block_destroyed_with_rv"}),
                Contains("endgame moves_count=2 block_destroyed=3 score=" + std::to_string(ended.score) +
                         " is_highscore=True groups_destroyed=1 block_destroyed_with_rv=0"));
    // The session's time at the game over, which it went on counting until the retry.
    const std::vector<std::string> durations = BufferedEvents({"duration"});
    // Looks for a line that begins with the event name and a space, so a record without the
    // duration, which would be just "endgame", is not found and the next check fails.
    const auto endgame = std::find_if(durations.begin(), durations.end(),
                                      [](const std::string& e) { return e.rfind("endgame ", 0) == 0; });
    ASSERT_NE(endgame, durations.end());
    // Cuts off the fixed prefix, so "endgame duration=12.5" leaves "12.5". The result is empty if
    // the rest is not a number.
    const std::optional<float> duration =
        Base::ParseFloat(endgame->substr(std::string("endgame duration=").size()));
    ASSERT_TRUE(duration) << *endgame;
    // The lower limit rules out a duration of zero or nearly so. The upper one is the copied
    // session's duration, taken after the drop had settled and so not earlier than the event.
    EXPECT_GT(*duration, 1.0f);
    EXPECT_LE(*duration, ended.duration);
}

TEST(GameEventsTest, ThePauseMenuEndsTheGameOnRetryAndAtHome) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(Press(play.harness, &Corvane::MenuSystem::InGameMenu::pause));
    ASSERT_TRUE(Press(play.harness, &Corvane::MenuSystem::PauseMenu::retryButton));
    // An index of 2 shows that the retry began another game, and Ready that its board can be
    // played.
    ASSERT_TRUE(play.harness.StepUntil(
        [&] { return play.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0) == 2 && play.Ready(); },
        120));
    // The pause popup has to be gone before pause is pressed again, or the press could meet a
    // screen still on its way out.
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.OnlyTheInGameScreen(); }, 120));
    ASSERT_TRUE(Press(play.harness, &Corvane::MenuSystem::InGameMenu::pause));
    ASSERT_TRUE(Press(play.harness, &Corvane::MenuSystem::PauseMenu::homeButton));
    play.harness.Step(30);
    EXPECT_FALSE(play.harness.contexts().game().hasGameSession());
    // In both endings "endgame" is recorded ahead of the button's own "ui" event. Both still carry
    // the index of the game being left, and going home starts no further game.
    EXPECT_THAT(
        BufferedEvents({"type", "screen", "game_index"}),
        ElementsAre("ui type=play screen=MainMenu game_index=0", "start type=startgame game_index=1",
                    "ui type=pause screen=InGameMenu game_index=1", "endgame type=restart game_index=1",
                    "ui type=retry screen=PauseMenu game_index=1", "start type=startgame game_index=2",
                    "ui type=pause screen=InGameMenu game_index=2", "endgame type=backtomenu game_index=2",
                    "ui type=home screen=PauseMenu game_index=2"));
}

TEST(GameEventsTest, ARelaunchOnASavedLevelResumesIt) {
    std::string save;
    {
        // The first game lives in a block of its own, so its harness is gone before the second is
        // made; only the save string is carried over.
        PlayedGame first;
        ASSERT_TRUE(first.Start());
        GameEntity* piece = first.Pieces().front();
        // Takes the first cell where the piece fits, since the pieces dealt are not set by this
        // test. The drop makes the saved level one that has been played.
        const std::optional<IntVector2> cell = first.FirstFit(*piece);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(first.DropAndSettle(*piece, *cell));
        GameServices::DataProvider()->SaveGame();
        save = first.harness.db().GetString(Constants::DBKeys::SAVE_GAME, "");
    }
    ASSERT_FALSE(save.empty());
    PlayedGame second;
    {
        // The save and the index are written straight to the preferences before the boot, because
        // start-up decides from them whether to resume.
        Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter store(false, "");
        store.SetString(Constants::DBKeys::SAVE_GAME, save, true);
        store.SetInt(Constants::DBKeys::GAME_INDEX, 4, true);
    }
    // Boots without pressing Play, so the game must enter the level by itself.
    ASSERT_TRUE(second.harness.BootAndStart());
    ASSERT_TRUE(second.harness.StepUntil([&] { return second.Ready(); }, 60));
    EXPECT_THAT(CallsSince(second.harness, 0),
                ElementsAre(Call{"InitializeConstantEvents", {}}, Call{"SendStartEvent", {}}));
    // A resumed level is no new game, so the index stays at 4 instead of rising to 5, and the
    // record's type is "resumegame".
    EXPECT_EQ(second.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0), 4);
    EXPECT_THAT(BufferedEvents({"type", "game_index"}), ElementsAre("start type=resumegame game_index=4"));
}

// The game controller adds the constant payload once the client exists; a key the client holds
// keeps its provider, and a second call changes nothing.
TEST(GameEventsTest, TheConstantPayloadKeepsProvidersAlreadyThere) {
    GameHarness game;
    ASSERT_TRUE(game.BootAndStart());
    ASSERT_THAT(game.AnalyticsCalls(), IsEmpty()) << "the controller starts on the next frame";
    const std::shared_ptr<SDK::ZVAConfig> config = SDK::ZVA::Config();
    ASSERT_NE(config, nullptr);
    // The provider is added in the gap between the client's creation and the controller's first
    // frame. One step later the game would have added its own and there would be nothing to keep.
    config->AddToPayload(AnalyticsGameUtils::GameIndexKey,
                         [] { return std::optional<std::string>("preset"); });
    game.Step();
    ASSERT_THAT(game.AnalyticsCalls(), ElementsAre(Call{"InitializeConstantEvents", {}}));
    EXPECT_NO_THROW(AnalyticsGameUtils::InitializeConstantEvents());
    // Calls the providers anew each time, as opposed to storing their values, so the same helper
    // shows the effect of removing the theme.
    auto providers = [&config] {
        std::vector<std::string> values;
        for (const auto& [key, provider] : config->PayloadAdditions) {
            values.push_back(key + "=" + provider().value_or("<null>"));
        }
        return values;
    };
    PlayerContext& player = game.contexts().player();
    ASSERT_TRUE(player.hasTheme());
    EXPECT_THAT(providers(), ElementsAre("game_index=preset", "skin_id=" + player.theme().current));
    // Read when each record is built: without a theme the value is empty.
    player.RemoveTheme();
    EXPECT_THAT(providers(), ElementsAre("game_index=preset", "skin_id="));
    // Keys that are already there must be passed over quietly, without a warning that they were
    // "not added".
    for (const std::string& line : game.log().Lines(Engine::LogType::Warning)) {
        EXPECT_EQ(line.find("not added"), std::string::npos) << line;
    }
}

}  // namespace
