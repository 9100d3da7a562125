/*
 * Tests the debug options at three levels: filling a hand-built board, running the actions in a
 * booted game, and listing the members the console shows. Filling creates blocks at once but
 * leaves their growth to animation entities and their placement to a timed command, so the board
 * tests inspect those entities while the game test steps frames until they have run. The other
 * actions are checked through what they leave behind: haptic patterns, stored values, change
 * events and log lines. One test copies the data folder from a first game to a second to check
 * what survives a relaunch.
 */
#include "game/debug/DebugOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/BoardTestSupport.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using GameTestSupport::GameHarness;
using GameTestSupport::GameTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- FillBoard on a board built by hand -------------------------------------------------------

class FillBoardTest : public BoardTestSupport::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        BoardTestSupport::LoadConfig();
    }

    // A board of the size with a tile on every cell, and a running game unless asked otherwise.
    GameEntity* Board(IntVector2 size, bool running = true) {
        // The session component is what marks a game as running; FillBoard leaves the board alone
        // without it.
        if (running) {
            game().SetGameSession(std::make_shared<GameSessionData>());
        }
        GameEntity* board = factory().CreateBoard(size, nullptr);
        EXPECT_NE(board, nullptr);
        return board;
    }
    // The colour of each block on the board by cell ("x,y").
    static std::map<std::string, int> Colours(GameEntity& board) {
        std::map<std::string, int> colours;
        const auto& grid = board.grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                // Empty cells are left out of the map, so comparing whole maps also proves that no
                // unexpected cell was filled.
                if (const GameEntity* block = grid(x, y).Get()) {
                    colours[std::to_string(x) + "," + std::to_string(y)] = block->blockColor().index;
                }
            }
        }
        return colours;
    }
    // Counts block entities in the context and not on the grid, so a block created without being
    // put on the board would show up too.
    int Blocks() { return static_cast<int>(game().GetGroup(GameMatcher::Block()).count()); }
};

TEST_F(FillBoardTest, WithoutARunningGameNothingChanges) {
    GameEntity* board = Board({3, 3}, false);
    DebugOptions::Instance().FillBoard();
    EXPECT_TRUE(Colours(*board).empty());
    EXPECT_EQ(Blocks(), 0);
    EXPECT_FALSE(game().hasPlaceBlocksCommand());
    // No animation may exist either, since one would mean that a block had been started before the
    // check for a running game.
    EXPECT_TRUE(animation().GetEntities().empty());
}

// The new blocks make a checkerboard: no two that touch along an edge share a colour, so none of
// them can form a group of three with another new one.
TEST_F(FillBoardTest, AnEmptyBoardGetsACheckerboardThatGrowsAndIsPlacedLater) {
    GameEntity* board = Board({2, 2});
    DebugOptions::Instance().FillBoard();
    // The colour follows the parity of x + y: (0,0) and (1,1) have even sums and get 0, while
    // (0,1) and (1,0) have the sum 1 and get 1.
    EXPECT_EQ(Colours(*board), (std::map<std::string, int>{{"0,0", 0}, {"0,1", 1}, {"1,0", 1}, {"1,1", 0}}));

    ASSERT_TRUE(game().hasPlaceBlocksCommand());
    GameEntity* command = game().placeBlocksCommandEntity();
    // This is the delay of a newly created command. The test with a pending placement uses 0.05 to
    // show that an existing timer is kept.
    EXPECT_FLOAT_EQ(command->executeTimer().value, 0.15f);
    const std::vector<GameEntityRef>& placed = command->placeBlocksCommand().list;
    ASSERT_EQ(placed.size(), 4u);
    // Column by column, as the board is walked.
    EXPECT_EQ(placed[0].Get(), board->grid().array(0, 0).Get());
    EXPECT_EQ(placed[1].Get(), board->grid().array(0, 1).Get());
    EXPECT_EQ(placed[2].Get(), board->grid().array(1, 0).Get());
    EXPECT_EQ(placed[3].Get(), board->grid().array(1, 1).Get());

    // Collected first and searched later, so the test does not depend on the order in which the
    // context returns animations.
    std::vector<const GameEntity*> animated;
    for (AnimationEntity* a : animation().GetEntities()) {
        ASSERT_TRUE(a->isScaleAnimation());
        ASSERT_TRUE(a->hasTransformAnimation());
        EXPECT_FLOAT_EQ(a->animation().duration, 0.2f);
        EXPECT_FALSE(a->animation().destroyOnComplete);
        EXPECT_FALSE(a->isSingleAnimation());
        EXPECT_FALSE(a->hasAnimationDelay());
        EXPECT_EQ(a->animation().branch, "default");
        EXPECT_EQ(a->transformAnimation().start, Vector3::zero());
        EXPECT_EQ(a->transformAnimation().target, Vector3::one());
        EXPECT_EQ(a->transformAnimation().easeType, Easing::Functions::Linear);
        animated.push_back(a->animation().entity.Get());
    }
    // Four animations, with every placed block found among them below, means exactly one animation
    // per block.
    ASSERT_EQ(animated.size(), 4u);
    for (const GameEntityRef& block : placed) {
        EXPECT_EQ(block->id().value, "normal_block");
        EXPECT_EQ(block->scale().value, Vector3::zero()) << "a new block starts from nothing";
        EXPECT_NE(std::find(animated.begin(), animated.end(), block.Get()), animated.end());
    }
}

TEST_F(FillBoardTest, OnlyEmptyTiledCellsAreFilledAndAPendingPlacementTakesThem) {
    GameEntity* board = Board({3, 2});
    // No tile at (1, 0); a block of colour 4 at (2, 1).
    board->bePlaced().tiles(1, 0)->isDestroyed(true);
    // The grid's reference is cleared as well as the tile being marked destroyed, so the cell
    // reads as having no tile at once.
    board->bePlaced().tiles(1, 0) = {};
    // The sum of (2, 1) is odd, so the checkerboard would give it colour 1. Colour 4 in the result
    // therefore shows that the block was not replaced.
    GameEntity* kept = factory().CreateBlock(board, "stone_block", {2, 1}, 4);
    ASSERT_NE(kept, nullptr);
    BoardUtils::AddPlaceBlocksCommand(game(), {GameEntityRef(kept)}, 0.05f);

    DebugOptions::Instance().FillBoard();
    // Six cells less the untiled (1,0) and the occupied (2,1) leave four to fill. The gap does not
    // shift the pattern: (2,0) still gets 0 from its own coordinates.
    EXPECT_EQ(Colours(*board),
              (std::map<std::string, int>{{"0,0", 0}, {"0,1", 1}, {"1,1", 0}, {"2,0", 0}, {"2,1", 4}}));
    EXPECT_EQ(board->grid().array(2, 1).Get(), kept);
    // The pending placement keeps its timer and takes the four new blocks after its own.
    EXPECT_FLOAT_EQ(game().placeBlocksCommandEntity()->executeTimer().value, 0.05f);
    // One block was pending and four are new, so the list holds five.
    EXPECT_EQ(game().placeBlocksCommand().list.size(), 5u);
    // A second command entity would mean that the new blocks had been queued apart from the
    // pending one.
    EXPECT_EQ(game().GetGroup(GameMatcher::PlaceBlocksCommand()).count(), 1u);
}

TEST_F(FillBoardTest, AFullBoardGetsNoBlockAndNoCommand) {
    GameEntity* board = Board({2, 2});
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            ASSERT_NE(factory().CreateBlock(board, "normal_block", {x, y}, 3), nullptr);
        }
    }
    DebugOptions::Instance().FillBoard();
    EXPECT_EQ(Blocks(), 4);
    // With nothing to place there must be no command at all, not one with an empty list.
    EXPECT_FALSE(game().hasPlaceBlocksCommand());
    EXPECT_TRUE(animation().GetEntities().empty());
}

// ---- The options in the running game ---------------------------------------------------------

class DebugOptionsGameTest : public GameTest {
protected:
    void SetUp() override { ASSERT_TRUE(game.BootAndStart()); }
    DebugOptions& options() { return DebugOptions::Instance(); }
};

// In a real game the filled board plays on: the blocks grow to full size and none is cleared
// (the checkerboard forms no group on an empty board).
TEST_F(DebugOptionsGameTest, FillBoardFillsTheGamesBoardAndTheBlocksStay) {
    ASSERT_TRUE(game.PlayFromMainMenu());
    GameContext& g = game.contexts().game();
    // The board and the session appear some frames after leaving the main menu, so the test waits
    // for both, for at most 120 frames.
    ASSERT_TRUE(game.StepUntil([&] { return g.boardEntity() != nullptr && g.hasGameSession(); }, 120));
    GameEntity& board = *g.boardEntity();
    auto& grid = board.grid().array;
    for (int x = 0; x < grid.width(); ++x) {
        for (int y = 0; y < grid.height(); ++y) {
            if (GameEntity* b = grid(x, y).Get()) {
                // The cell is emptied along with marking its block destroyed; otherwise it would
                // still count as occupied when the board is filled.
                grid(x, y) = {};
                b->isDestroyed(true);
            }
        }
    }
    // One frame lets the game deal with the destroyed blocks before new ones arrive.
    game.Step();
    options().FillBoard();
    // References and not raw pointers, so that a block cleared in the meantime can be recognised
    // below.
    std::vector<GameEntityRef> filled;
    int tiled = 0;
    for (int x = 0; x < grid.width(); ++x) {
        for (int y = 0; y < grid.height(); ++y) {
            // Cells without a tile are skipped, since FillBoard leaves them empty.
            if (board.bePlaced().tiles(x, y).Get() != nullptr) {
                ++tiled;
                ASSERT_NE(grid(x, y).Get(), nullptr) << x << "," << y;
                filled.emplace_back(grid(x, y).Get());
            }
        }
    }
    // If no cell had a tile, the checks on the filled blocks would pass without testing anything.
    ASSERT_GT(tiled, 0);
    // These frames have to outlast both the placement delay of 0.15 and the growth of 0.2, because
    // the checks below expect each to have finished.
    game.Step(30);
    EXPECT_FALSE(g.hasPlaceBlocksCommand()) << "the placement was not executed";
    for (const GameEntityRef& block : filled) {
        ASSERT_TRUE(block) << "a new block was cleared";
        EXPECT_EQ(block->scale().value, Vector3::one());
    }
}

TEST_F(DebugOptionsGameTest, EachHapticActionPlaysItsPattern) {
    struct Case {
        void (DebugOptions::*action)();
        int pattern;
    };
    const Case cases[] = {
        {&DebugOptions::Haptic_Failure, 3}, {&DebugOptions::Haptic_Selection, 0},
        {&DebugOptions::Haptic_Success, 1}, {&DebugOptions::Haptic_Warning, 2},
        {&DebugOptions::Haptic_Heavy, 6},   {&DebugOptions::Haptic_Medium, 5},
        {&DebugOptions::Haptic_Light, 4},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the match demands exactly one pattern from this action and
        // none left from the one before.
        game.haptics().patterns.clear();
        (options().*c.action)();
        EXPECT_THAT(game.haptics().patterns, ElementsAre(c.pattern));
    }
    // Switched off by the player: nothing plays.
    GameServices::Haptic()->ToggleHaptics();
    // Cleared after the switch, so only patterns caused by the actions that follow can fail the
    // test.
    game.haptics().patterns.clear();
    for (const Case& c : cases) {
        (options().*c.action)();
    }
    EXPECT_TRUE(game.haptics().patterns.empty());
}

TEST_F(DebugOptionsGameTest, TheRateUsCountersChangeAndTellTheConsole) {
    std::vector<std::string> changed;
    // The handler refers to the local vector while the options object is a shared instance, so it
    // has to be removed by its id before the test ends.
    const Base::HandlerId id =
        options().OptionChanged().Add([&](DebugOptions& sender, const std::string& name) {
            EXPECT_EQ(&sender, &DebugOptions::Instance());
            changed.push_back(name);
        });
    // Written straight to the store, which raises no option event. Two increments then take 4 to 6
    // and account for the first two names recorded.
    game.db().SetInt(PlayerUtils::GamesPlayedKey, 4, true);
    options().Inc_Games_Played();
    options().Inc_Games_Played();
    EXPECT_EQ(options().Games_Played_Count(), 6);
    EXPECT_EQ(game.db().GetInt(PlayerUtils::GamesPlayedKey, 0), 6);

    game.db().SetBool(PlayerUtils::RateUsShownKey, true, true);
    EXPECT_TRUE(options().Rate_Us_Shown());
    options().Set_Rate_Us_Not_Shown();
    EXPECT_FALSE(options().Rate_Us_Shown());
    // The event carries the name of the value that changed, not of the action pressed, which lets
    // a listener find the label to refresh.
    EXPECT_THAT(changed, ElementsAre("Games_Played_Count", "Games_Played_Count", "Rate_Us_Shown"));
    // Written with a flush: the engine's store holds them already.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(PlayerUtils::GamesPlayedKey, 0), 6);
    (void)options().OptionChanged().Remove(id);  // added above
}

TEST_F(DebugOptionsGameTest, TheTutorialSwitchesMakeTheNextGameATutorial) {
    // The log lines checked at the end depend on this switch.
    Dbg::isLoggable = true;
    // Both values start opposite to the wanted result, so the test cannot pass on defaults or on
    // what was there before.
    game.db().SetString(PlayerUtils::TutorialKey, PlayerUtils::TutorialDisabledValue, true);
    game.db().SetBool(PlayerUtils::TutorialCompletedKey, true, true);
    options().SetTutorial();
    options().ClearTutorialData();
    EXPECT_EQ(game.db().GetString(PlayerUtils::TutorialKey, ""), "enabled");
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(game.db().GetBool(PlayerUtils::TutorialCompletedKey, true));
    EXPECT_TRUE(PlayerUtils::IsTutorialEnabled() && !PlayerUtils::IsTutorialCompleted());
    const std::vector<std::string> lines = game.log().Lines(Engine::LogType::Log);
    EXPECT_THAT(lines,
                Contains(HasSubstr("<color=#FFFF00>[DebugOptions] : SET ABTEST MODE: tutorial</color>")));
    EXPECT_THAT(lines, Contains(HasSubstr("<color=#FFFF00>[DebugOptions] : Cleared tutorial data</color>")));
}

// What the persistence service holds is gone after a relaunch too: its cache is emptied with the
// engine's store, so the orderly quit's synchronisation has nothing to write back.
TEST(DebugOptionsRelaunchTest, ClearPlayerPrefsLeavesNothingForTheNextLaunch) {
    // Declared outside the block so that the copied data outlives the first game.
    TestSupport::TempDir kept;
    {
        // The inner scope ends the first game before the second is built, so the two never run at
        // once.
        GameHarness first;
        ASSERT_TRUE(first.BootAndStart());
        first.db().SetInt(PlayerUtils::GamesPlayedKey, 9, true);
        first.db().SetBool(PlayerUtils::RateUsShownKey, true, true);
        // The last argument asks for no flush, so this value tests the service's cache. The key
        // written next goes to the engine's store alone, so between them the two keys cover both
        // places.
        first.db().SetString("unflushed", "value", false);
        Engine::PlayerPrefs::SetString("engine_only", "value");
        DebugOptions::Instance().ClearPlayerPrefs();
        EXPECT_EQ(first.db().GetInt(PlayerUtils::GamesPlayedKey, 0), 0);
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("engine_only"));
        first.Step(3);
        // Quitting comes before the copy, so anything written back on the way out would be in the
        // copied files and be found by the second game.
        first.player().Quit();
        std::filesystem::copy(first.dataFolder(), kept.Path(), std::filesystem::copy_options::recursive);
    }
    GameHarness second;
    // Copied before the second game boots, because it must start from these files. Overwriting
    // lets the copy succeed where the new data folder already holds a file of the same name.
    std::filesystem::copy(
        kept.Path(), second.dataFolder(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(second.BootAndStart());
    // HasKey tells a missing key from a stored zero or false, which reading with a default could
    // not.
    EXPECT_FALSE(second.db().HasKey(PlayerUtils::GamesPlayedKey));
    EXPECT_FALSE(second.db().HasKey(PlayerUtils::RateUsShownKey));
    EXPECT_FALSE(second.db().HasKey("unflushed"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("engine_only"));
    EXPECT_EQ(DebugOptions::Instance().Games_Played_Count(), 0);
}

TEST(DebugOptionsMembersTest, TheConsoleSeesTheFifteenMembersInOrderWithTheirCategories) {
    std::vector<std::string> listed;
    for (const DebugOptions::Member& m : DebugOptions::Members()) {
        // Builds one string per member, with parentheses marking actions: "Board/FillBoard()" is
        // an action and "RateUs/Rate_Us_Shown" a value. A single comparison then checks category,
        // name, kind and order.
        listed.push_back(m.category + "/" + m.name +
                         (m.kind == DebugOptions::MemberKind::Action ? "()" : ""));
        // The two callbacks exclude each other: an action has invoke and no value, and other kinds
        // have value and no invoke. Code that uses a member must look at its kind before calling
        // either.
        EXPECT_EQ(static_cast<bool>(m.invoke), m.kind == DebugOptions::MemberKind::Action) << m.name;
        EXPECT_EQ(static_cast<bool>(m.value), m.kind != DebugOptions::MemberKind::Action) << m.name;
    }
    EXPECT_THAT(listed,
                ElementsAre("Player/ClearPlayerPrefs()", "Board/FillBoard()", "Haptics/Haptic_Failure()",
                            "Haptics/Haptic_Selection()", "Haptics/Haptic_Success()",
                            "Haptics/Haptic_Warning()", "Haptics/Haptic_Heavy()", "Haptics/Haptic_Medium()",
                            "Haptics/Haptic_Light()", "RateUs/Inc_Games_Played()",
                            "RateUs/Set_Rate_Us_Not_Shown()", "RateUs/Games_Played_Count",
                            "RateUs/Rate_Us_Shown", "ABTest/SetTutorial()", "ABTest/ClearTutorialData()"));
}

}  // namespace
