// Level loading in the running game: the new and the resumed session, the board with its
// starting blocks, the camera fit, the tutorial game and what the load announces.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Player/PlayerEntity.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/IMain.h"
#include "game/rules/Systems/LoadLevelSystem.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;
using GameTestSupport::GameHarness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The ids of a tray's entries ("-" for an empty one).
std::vector<std::string> Ids(const std::vector<std::optional<PieceBlock>>& pieces) {
    // An empty slot still adds an entry, so position i of the result is slot i: a tray holding a
    // piece in its first slot alone gives {"piece_corner_3", "-", "-"}. Colours and rotations are
    // left out, so two trays that compare equal here may still differ in those.
    std::vector<std::string> ids;
    for (const auto& piece : pieces) {
        ids.push_back(piece ? piece->id : "-");
    }
    return ids;
}

// A harness whose game has started, with a fake tutorial service and a count of "turn_completed".
struct StartedGame {
    // Declared first, so it is built before the other members and destroyed after them; the
    // destructor body below also runs while it is still alive.
    GameHarness harness;
    std::shared_ptr<GameTestSupport::FakeTutorialService> tutorial =
        std::make_shared<GameTestSupport::FakeTutorialService>(std::make_shared<GameTestSupport::Journal>(),
                                                               "tutorial");
    int turnsCompleted = 0;
    // Stays empty until Start() has registered the listener, which tells the destructor whether
    // there is anything to remove.
    std::optional<std::string> listener;

    StartedGame() {
        // Set in the constructor so that the fake is in place before Start() boots the game. The
        // lambda captures this, so the object must stay at its address while the harness can call
        // it.
        harness.slots().Tutorial = [this] { return tutorial; };
    }
    ~StartedGame() {
        // The dispatcher is reached through static calls and the listener captures this, so a
        // registration left behind would count into a destroyed object.
        if (listener) {
            EventDispatcher::RemoveEventListener("turn_completed", *listener);
        }
    }
    [[nodiscard]] bool Start() {
        if (!harness.BootAndStart()) {
            return false;
        }
        // This frame runs before the listener is added, so a "turn_completed" raised while
        // starting up is not counted and the tests see what comes after Start().
        harness.Step();
        listener = EventDispatcher::AddEventListener(
            "turn_completed", [this](const std::string&, EventPayload&) { ++turnsCompleted; }, false);
        return true;
    }
    GameContext& game() { return harness.contexts().game(); }
    // Main.Play of the default level, then the frame that loads it.
    void Play() {
        IMain::Instance()->Play(Constants::Game::DEFAULT_LEVEL);
        harness.Step();
    }
    int StartEvents() const {
        int n = 0;
        // Counts by name alone over the recorded calls, so a second load in the same harness would
        // add to the number instead of starting again.
        for (const auto& call : harness.AnalyticsCalls()) {
            n += call.name == "SendStartEvent" ? 1 : 0;
        }
        return n;
    }
};

TEST(LoadLevelSystemTest, ANewGameCountsItsIndexBuildsTheLevelAndAnnouncesTheStart) {
    StartedGame game;
    ASSERT_TRUE(game.Start());
    game.Play();

    ASSERT_TRUE(game.game().hasGameSession());
    GameEntity* session = game.game().gameSessionEntity();
    const std::shared_ptr<GameSessionData> data = session->gameSession().data;
    // Nothing was stored before, so the first game counts from 0 to 1, and the session and the
    // database must agree on it. The fallback of 0 in the read below makes a missing key fail.
    EXPECT_EQ(data->gameIndex, 1);
    EXPECT_EQ(data->startType, "startgame");
    EXPECT_EQ(data->levelId, "default");
    EXPECT_EQ(game.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0), 1);
    EXPECT_EQ(session->score().value, 0);
    EXPECT_TRUE(session->isScorable());
    EXPECT_FALSE(game.game().hasLoadLevelCommand()) << "the command is gone";
    // Both entities are dereferenced further down, so a null has to end the test here.
    ASSERT_NE(game.game().boardEntity(), nullptr);
    ASSERT_NE(game.game().pieceTrayEntity(), nullptr);
    EXPECT_EQ(game.game().boardEntity()->grid().array.width(), 10);
    EXPECT_FLOAT_EQ(game.game().cameraEntity()->orthographic().size, 10.3f);
    EXPECT_FLOAT_EQ(game.game().cameraEntity()->orthographic().zoom, 1.0f);
    EXPECT_EQ(game.StartEvents(), 1);
    EXPECT_EQ(game.turnsCompleted, 1);
    EXPECT_FALSE(game.game().isTutorialEnabled()) << "the tutorial variant is off by default";
    EXPECT_TRUE(game.tutorial->triggered.empty());

    // The tray is refilled in the frames after the load.
    ASSERT_TRUE(game.harness.StepUntil(
        [&] { return game.game().pieceTrayEntity()->grid().array(2, 0) != nullptr; }, 10));
}

TEST(LoadLevelSystemTest, TheCameraFitsBoardsAboveTheBaseSizeAndLowersTheTray) {
    // The expected camera size is written for tiles one unit wide. It follows the longer side: 12
    // by 9 is two over the base of 10, giving 12.3 and a tray two tiles lower, while 9 by 11 is
    // one over, giving 11.3 and one tile.
    struct Case {
        IntVector2 size;
        float cameraSize;
        float lowered;  // in board tile widths
    };
    for (const Case& c : {Case{{10, 10}, 10.3f, 0}, Case{{12, 9}, 12.3f, 2}, Case{{9, 11}, 11.3f, 1}}) {
        StartedGame game;
        ASSERT_TRUE(game.Start());
        const float tileWidth = ConfigManager::GetConfigEntity("board")->gridConfig().tileSize.x;
        TileConfigComponent tiles;
        tiles.size = c.size;
        // A separate system is called directly with a tile config of the wanted size, so no level
        // needs to exist for each case.
        LoadLevelSystem system(game.harness.contexts());
        system.CreateBoard(nullptr, &tiles, nullptr);
        // Fetched before the factory makes a second tray for the comparison, so this pointer is
        // the tray that CreateBoard moved.
        GameEntity* tray = game.game().pieceTrayEntity();
        ASSERT_NE(tray, nullptr);
        // The factory's own placement of the tray, for comparison.
        const Vector3 placed = EntityService::singleton().CreatePieceTray()->position().value;
        EXPECT_FLOAT_EQ(game.game().cameraEntity()->orthographic().size,
                        (c.cameraSize - 10.3f) * tileWidth + 10.3f)
            << c.size.ToString();
        EXPECT_FLOAT_EQ(tray->position().value.y, placed.y - c.lowered * tileWidth) << c.size.ToString();
        EXPECT_FLOAT_EQ(tray->position().value.x, placed.x);
    }
}

TEST(LoadLevelSystemTest, AResumedGameSharesTheSavedRecordAndKeepsItsCounters) {
    StartedGame game;
    ASSERT_TRUE(game.Start());
    PlayerContext& player = game.harness.contexts().player();
    auto record = std::make_shared<GameSessionData>();
    // The record says 7 while the database gets 4 below, so the checks can tell which number was
    // kept and that neither was raised.
    record->gameIndex = 7;
    record->movesCount = 12;
    record->levelId = "old";
    // The saved state sits on one player entity and must be complete before Play(), whose frame
    // does the loading.
    PlayerEntity* saved = player.CreateEntity();
    saved->AddSavedLevel(record);
    // The second block shares the first one's cell and the third lies off the board.
    saved->AddPieceConfig(
        std::vector<PieceConfigBlock>{
            {"normal_block", {1, 2}, 3}, {"normal_block", {1, 2}, 4}, {"normal_block", {10, 0}, 1}},
        IntVector2{10, 10});
    saved->AddPredefinedTray(std::vector<std::optional<PieceBlock>>{
        PieceBlock{"piece_corner_3", {2, 3, 1}, 1}, std::nullopt, std::nullopt});
    saved->AddScore(55);
    game.harness.db().SetInt(Constants::DBKeys::GAME_INDEX, 4, true);
    game.Play();

    GameEntity* session = game.game().gameSessionEntity();
    ASSERT_NE(session, nullptr);
    // Compares pointers, not contents: the running session writes straight into the saved record.
    EXPECT_EQ(session->gameSession().data, record) << "the saved record itself";
    EXPECT_EQ(record->startType, "resumegame");
    EXPECT_EQ(record->levelId, "default");
    EXPECT_EQ(record->gameIndex, 7);
    EXPECT_EQ(record->movesCount, 12);
    EXPECT_EQ(game.harness.db().GetInt(Constants::DBKeys::GAME_INDEX, 0), 4) << "not counted again";
    EXPECT_EQ(session->score().value, 55);
    GameEntity* board = game.game().boardEntity();
    ASSERT_NE(board, nullptr);
    int blocks = 0;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            blocks += board->grid().array(x, y) ? 1 : 0;
        }
    }
    // Three blocks were saved: one is placed, one repeats cell (1, 2), and one has x = 10 where
    // the columns end at 9.
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(board->grid().array(1, 2)->blockColor().index, 3) << "the first block keeps its cell";
    const auto warnings = game.harness.log().Lines(Engine::LogType::Warning);
    // One warning for each dropped block, the repeated cell and the one off the board.
    EXPECT_EQ(
        std::count_if(warnings.begin(), warnings.end(),
                      [](const std::string& line) { return line.find("is dropped") != std::string::npos; }),
        2);
    EXPECT_EQ(game.StartEvents(), 1);

    // The saved tray comes back through the refill, exactly as saved.
    GameEntity* tray = game.game().pieceTrayEntity();
    ASSERT_TRUE(game.harness.StepUntil([&] { return tray->grid().array(0, 0) != nullptr; }, 10));
    EXPECT_EQ(tray->grid().array(0, 0)->piece().pieceId, "piece_corner_3");
    EXPECT_EQ(tray->grid().array(0, 0)->pieceRotation().value, 1);
    // Slots saved as empty stay empty; the refill does not top them up with new pieces.
    EXPECT_FALSE(tray->grid().array(1, 0) || tray->grid().array(2, 0));
}

TEST(LoadLevelSystemTest, TheTutorialGameTakesTheTutorialTrayAndStartsItsFirstStepOnce) {
    {
        StartedGame game;
        ASSERT_TRUE(game.Start());
        // Switched on after the start and before Play(), because the load is what reads it.
        game.harness.db().SetString("tutorial", "enabled", false);
        game.Play();
        EXPECT_TRUE(game.game().isTutorialEnabled());
        EXPECT_THAT(game.tutorial->triggered, ElementsAre("first_game_start"));
        GameEntity* tray = game.game().pieceTrayEntity();
        // Checked first because the comparison below reads the component, which an ordinary game's
        // tray does not have.
        ASSERT_TRUE(tray->hasPredefinedTray());
        EXPECT_EQ(Ids(tray->predefinedTray().pieces),
                  Ids(ConfigManager::GetConfigEntity("tutorial")->predefinedTray().pieces));
    }
    {
        // A resumed tutorial game with moves made: the flag, no step, the saved tray.
        StartedGame game;
        ASSERT_TRUE(game.Start());
        game.harness.db().SetString("tutorial", "enabled", false);
        auto record = std::make_shared<GameSessionData>();
        // The moves already made are what keep the first step from being triggered again.
        record->movesCount = 2;
        PlayerEntity* saved = game.harness.contexts().player().CreateEntity();
        saved->AddSavedLevel(record);
        const std::vector<std::optional<PieceBlock>> savedTray{PieceBlock{"piece_corner_3", {1, 1, 1}, 0},
                                                               std::nullopt, std::nullopt};
        saved->AddPredefinedTray(savedTray);
        game.Play();
        EXPECT_TRUE(game.game().isTutorialEnabled());
        EXPECT_TRUE(game.tutorial->triggered.empty());
        // The saved tray wins over the one from the tutorial config, with its two empty slots
        // kept.
        EXPECT_THAT(Ids(game.game().pieceTrayEntity()->predefinedTray().pieces),
                    ElementsAre("piece_corner_3", "-", "-"));
    }
    {
        // A completed tutorial: an ordinary game.
        StartedGame game;
        ASSERT_TRUE(game.Start());
        game.harness.db().SetString("tutorial", "enabled", false);
        // The variant is still enabled here, so this shows that the completed flag overrides it.
        game.harness.db().SetBool("isTutorialCompleted", true, true);
        game.Play();
        EXPECT_FALSE(game.game().isTutorialEnabled());
        EXPECT_TRUE(game.tutorial->triggered.empty());
        // Without a predefined tray, nothing from the tutorial config decides the pieces of this
        // game.
        EXPECT_FALSE(game.game().pieceTrayEntity()->hasPredefinedTray());
    }
}

}  // namespace
