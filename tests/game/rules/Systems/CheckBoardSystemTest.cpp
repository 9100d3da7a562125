// The board check on crafted boards and trays: the level saved while a piece fits, and the game
// over with everything it does when none does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/haptic/HapticType.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Menus.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/Systems/CraftedGame.h"
#include "tests/game/rules/Systems/Player/PlayerTestSupport.h"

namespace {

using Corvane::Framework::Services::HapticService::HapticType;
using CraftedGame::Piece;
using CraftedGame::RunningGame;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts a settled game, replaces its board and tray by hand, then adds one check-board
// command and steps a single frame to see what the check decided. The outcome is read from
// outside: presented menus, session flags, saved-level entities, and the harness's records of
// sounds, haptics, ads and analytics. Crafting must come after Start, because settling fills the
// tray and runs a check that saves a level of its own. The last test carries the stored save over
// to a second harness to see what a relaunch does with it.
int Count(const std::vector<AnalyticsGameUtils::Call>& calls, const std::string& name) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const AnalyticsGameUtils::Call& c) { return c.name == name; }));
}

// Returns what a recorder gained after `mark`, its size noted earlier. The clamp gives an empty
// result if the list is now shorter than the mark, where the bare offset would run past the end.
template <class T>
std::vector<T> Since(const std::vector<T>& all, std::size_t mark) {
    return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end());
}

// One crafted position and the expected verdict. `free` lists the cells left empty on an otherwise
// full board, and `tray` goes to SetTray slot by slot, with nullopt for an empty slot.
struct BoardCase {
    const char* name;
    std::vector<IntVector2> free;
    std::vector<std::optional<Piece>> tray;
    bool gameOver;
    // A slot whose piece is held (Selected) or flagged Destroyed in the frame of the check; -1: none.
    int heldSlot = -1;
    int destroyedSlot = -1;
};

const Piece kOne{"piece_1", {1}};
const Piece kTwo{"piece_2", {1, 2}};
// The line and the corner both have three blocks, so cases that swap them differ in shape and not
// in size.
const Piece kLine{"piece_3", {1, 2, 3}};
const Piece kCorner{"piece_corner_3", {1, 2, 3}};
const std::vector<IntVector2> kOneCell{{4, 4}};
// A corner piece of (0, 0), (1, 0), (0, 1) fits these only with its anchor at (8, 8).
const std::vector<IntVector2> kTopRight{{8, 8}, {9, 8}, {8, 9}};

TEST(CheckBoardSystemTest, TheGameGoesOnWhileSomeTrayPieceFitsAsItLies) {
    // The cases work in contrasts. With (8, 8), (9, 8) and (8, 9) free, the corner covers exactly
    // those cells, while a line of three finds no three free cells in a row. In the last two cases
    // slot 1 holds the one-block piece, the only one that could fill (4, 4), so its flag alone
    // decides the result.
    const BoardCase cases[] = {
        {"one free cell and a one-block piece", kOneCell, {kTwo, kOne, kTwo}, false},
        {"one free cell and only two-block pieces", kOneCell, {kTwo, std::nullopt, kTwo}, true},
        {"a corner piece that fits only at the top right", kTopRight, {kLine, std::nullopt, kCorner}, false},
        {"the same cells and a line of three", kTopRight, {kLine, kLine, std::nullopt}, true},
        {"the only piece that fits is held", kOneCell, {kTwo, kOne, std::nullopt}, false, 1},
        {"the only piece that fits is leaving this frame", kOneCell, {kTwo, kOne, std::nullopt}, true, -1, 1},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunningGame game;
        ASSERT_TRUE(game.Start());
        // This is the baseline: a later count of one means the save was replaced and not added to,
        // and a count of none means it was dropped.
        ASSERT_EQ(game.SavedLevels().size(), 1u) << "the settled start was saved";
        game.FillBoardExcept(c.free);
        game.SetTray(c.tray);
        if (c.heldSlot >= 0) {
            // A held piece stays in its tray slot and still counts as a possible move.
            game.tray()->grid().array(c.heldSlot, 0)->isSelected(true);
        }
        if (c.destroyedSlot >= 0) {
            // The slot still refers to the piece, so the check has to respect the flag and not
            // only look for empty slots.
            game.tray()->grid().array(c.destroyedSlot, 0)->isDestroyed(true);
        }
        // Counted before the step for comparison with the save: 99 with one free cell, 97 with
        // three.
        const int blocks = game.BoardBlocks();
        BoardUtils::AddCheckBoardCommand(game.game());
        game.harness.Step();

        EXPECT_FALSE(game.game().isCheckBoardCommand()) << "the command is gone";
        EXPECT_EQ(game.Presented(Menus::FailedPopup), c.gameOver ? 1 : 0);
        EXPECT_EQ(game.session().isGameEnded, c.gameOver);
        EXPECT_EQ(Count(game.harness.AnalyticsCalls(), "SendEndGameEvent"), c.gameOver ? 1 : 0);
        if (c.gameOver) {
            EXPECT_THAT(game.SavedLevels(), IsEmpty());
        } else {
            // The level save of this frame recorded the crafted board.
            ASSERT_EQ(game.SavedLevels().size(), 1u);
            // The number of saved levels is one before and after, so the block count is what tells
            // the crafted board from the settled start.
            EXPECT_EQ(static_cast<int>(game.SavedLevels()[0]->pieceConfig().blocks.size()), blocks);
        }
    }
}

TEST(CheckBoardSystemTest, AnEmptyTrayNeverEndsTheGameTheRefillFollowsAndItsCheckDecides) {
    RunningGame game;
    ASSERT_TRUE(game.Start());
    // No free cells means all 100 are filled, so no piece could fit; only the empty tray keeps
    // this check from ending the game.
    game.FillBoardExcept({});
    game.SetTray({});
    BoardUtils::AddCheckBoardCommand(game.game());
    game.harness.Step();
    EXPECT_EQ(game.Presented(Menus::FailedPopup), 0);
    EXPECT_FALSE(game.session().isGameEnded);
    ASSERT_EQ(game.SavedLevels().size(), 1u);
    EXPECT_EQ(game.SavedLevels()[0]->pieceConfig().blocks.size(), 100u);

    // The refill comes, and the check after it finds no room for its pieces on the full board.
    ASSERT_TRUE(game.harness.StepUntil([&] { return game.tray()->grid().array(0, 0) != nullptr; }, 5));
    // The test adds no second command here. The check that ends the game comes from the game's own
    // flow after the refill.
    ASSERT_TRUE(game.harness.StepUntil([&] { return game.Presented(Menus::FailedPopup) == 1; }, 120));
    EXPECT_TRUE(game.session().isGameEnded);
}

// Runs the same lost position twice, with only the high score flag changed, since that flag picks
// the sound. Everything else the game over does must be identical.
TEST(CheckBoardSystemTest, GameOverEndsTheSessionShowsThePopupAndAnAdDropsTheSaveAndReportsTheEnd) {
    struct SoundCase {
        bool highscore;
        const char* clip;
    };
    for (const SoundCase& c : {SoundCase{false, "GameOver"}, SoundCase{true, "GameOver-HiScore"}}) {
        SCOPED_TRACE(c.clip);
        RunningGame game;
        ASSERT_TRUE(game.Start());
        game.FillBoardExcept(kOneCell);
        game.SetTray({kTwo, kTwo, kTwo});
        // Lets the blocks and pieces flagged Destroyed by the crafting go before the recorders are
        // marked, so that the marks cover only the check's frame.
        game.harness.Step();
        game.session().isHighscore = c.highscore;
        // A different value set beforehand proves that the game over overwrites the end type.
        game.session().endType = "quit";
        const std::size_t sounds = game.harness.SoundsPlayed().size();
        const std::size_t haptics = game.harness.haptics().patterns.size();
        const std::size_t menus = game.harness.MenuRequests().size();
        const std::size_t ads = game.adManager->calls.size();
        const std::size_t events = game.harness.AnalyticsCalls().size();

        BoardUtils::AddCheckBoardCommand(game.game());
        game.harness.Step();

        // ElementsAre on the new entries also rules out extras: exactly one haptic, menu request,
        // ad call, sound and event in this frame.
        EXPECT_THAT(Since(game.harness.haptics().patterns, haptics),
                    ElementsAre(static_cast<int>(HapticType::MediumImpact)));
        EXPECT_EQ(game.session().endType, "lose");
        EXPECT_TRUE(game.session().isGameEnded);
        EXPECT_THAT(
            Since(game.harness.MenuRequests(), menus),
            ElementsAre(Corvane::MenuSystem::MenuManager::Request{
                Corvane::MenuSystem::MenuManager::Request::Kind::Present, Menus::FailedPopup, false}));
        EXPECT_THAT(Since(game.adManager->calls, ads), ElementsAre("ShowInterstitialWithRules"));
        EXPECT_THAT(game.SavedLevels(), IsEmpty());
        EXPECT_THAT(Since(game.harness.SoundsPlayed(), sounds), ElementsAre(c.clip));
        EXPECT_THAT(Since(game.harness.AnalyticsCalls(), events),
                    ElementsAre(AnalyticsGameUtils::Call{"SendEndGameEvent", {}}));

        // The board stays as it was behind the popup, and later saves keep the level deleted.
        game.harness.Step(30);
        EXPECT_EQ(game.BoardBlocks(), 99);
        EXPECT_TRUE(game.tray()->grid().array(0, 0) && game.tray()->grid().array(2, 0));
        // An explicit save request after the end must not bring the level back, or the lost game
        // could be resumed.
        BoardUtils::CreateSaveLevelCommand();
        game.harness.Step();
        EXPECT_THAT(game.SavedLevels(), IsEmpty());
        EXPECT_EQ(game.Presented(Menus::FailedPopup), 1) << "one game over";
    }
}

TEST(CheckBoardSystemTest, ALostGameIsNotResumedAtTheNextLaunch) {
    using Json = nlohmann::ordered_json;
    // Both saves are kept as strings outside the block, because the first game is destroyed before
    // the relaunch harness is created.
    std::string before;
    std::string after;
    {
        RunningGame game;
        ASSERT_TRUE(game.Start());
        GameServices::DataProvider()->SaveGame();
        before = game.harness.db().GetString("savegame", "");
        game.FillBoardExcept(kOneCell);
        game.SetTray({kTwo, std::nullopt, kTwo});
        BoardUtils::AddCheckBoardCommand(game.game());
        game.harness.Step();
        ASSERT_EQ(game.Presented(Menus::FailedPopup), 1);
        GameServices::DataProvider()->SaveGame();
        after = game.harness.db().GetString("savegame", "");
    }
    // Shows that a running game does store its level, so the zero after the loss comes from the
    // game over and not from a save that never holds levels.
    ASSERT_EQ(Json::parse(before)["data"]["savedLevels"].size(), 1u) << "a running game would resume";
    EXPECT_EQ(Json::parse(after)["data"]["savedLevels"].size(), 0u);

    GameTestSupport::GameHarness relaunch;
    // The save has to be in place before the boot that is meant to read it.
    PlayerTest::StoreSaveBeforeBoot(after);
    ASSERT_TRUE(relaunch.BootAndStart());
    relaunch.Step(3);
    bool mainMenu = false;
    bool inGame = false;
    // Looks through all requests since boot, so an in-game menu that appeared only briefly would
    // be noticed too.
    for (const Corvane::MenuSystem::MenuManager::Request& r : relaunch.MenuRequests()) {
        mainMenu = mainMenu || r.menu == Menus::MainMenu;
        inGame = inGame || r.menu == Menus::InGameMenu;
    }
    EXPECT_TRUE(mainMenu);
    EXPECT_FALSE(inGame);
    EXPECT_FALSE(relaunch.contexts().game().hasGameSession());
    // Without a pending load command, the game is not about to be resumed in a later frame either.
    EXPECT_FALSE(relaunch.contexts().game().hasLoadLevelCommand());
}

}  // namespace
