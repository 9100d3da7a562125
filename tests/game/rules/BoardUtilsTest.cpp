/*
 * Checks the BoardUtils functions that create commands, test whether a piece fits, pick a colour
 * and measure how full the board is. The tests call these functions directly and then look at the
 * entities and components left in the game and player contexts. Several functions take no board or
 * context argument and find the board and session themselves, so a test has to create those first.
 * The colour tests also go through a cache tied to the session's level id, which makes the order
 * of loading configuration, setting the session and asking for a colour matter. Only the merge
 * test installs a system and advances frames; elsewhere the commands stay as they were made.
 */
#include "game/rules/BoardUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/ScopeGuard.h"
#include "framework/core/Logging/Dbg.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "tests/game/rules/BoardTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The base fixture supplies the contexts, the entity factory and the log capture. The helpers here
// only add entities to them, so each test decides what exists and in which order.
class BoardUtilsTest : public BoardTestSupport::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Loaded after the base set-up. Tests that need levels load kLevels on top of this, before
        // they set a session.
        BoardTestSupport::LoadConfig();
    }

    // The returned entity is also the board that the functions without a board argument find, so
    // some tests ignore the return value and create it only for that effect.
    GameEntity* Board(int width = 10, int height = 10) {
        return factory().CreateBoard({width, height}, nullptr);
    }
    // A block entity of its own, not on any grid.
    GameEntity* Loose() { return game().CreateEntity(); }
    // Every entity carrying a PlaceBlocksCommand.
    std::vector<GameEntity*> PlaceCommands() {
        return game().GetEntities(GameMatcher::PlaceBlocksCommand()).ToVector();
    }

    // A running session of the level.
    void Session(const std::string& levelId) {
        auto data = std::make_shared<GameSessionData>();
        data->levelId = levelId;
        // The context holds one session at a time, so the first call sets it and later calls
        // replace it. The colour cache test depends on this to switch levels within one test.
        if (game().hasGameSession()) {
            game().ReplaceGameSession(data);
        } else {
            game().SetGameSession(data);
        }
    }
};

TEST_F(BoardUtilsTest, TheSingleCommandsGetATimerOfZeroAfterTheirCommand) {
    // Created before the first command so that it sees the components as they are added; the order
    // of adding is what the test checks, not just their presence.
    BoardTestSupport::ComponentOrder order(game());
    GameEntity* piece = Loose();
    BoardUtils::AddControlPlacePieceCommand(game(), piece);
    BoardUtils::AddPlacePieceCommand(game(), piece);
    BoardUtils::AddCreatePiecesCommand(game());
    BoardUtils::AddCheckBoardCommand(game());
    BoardUtils::AddRemoveBlockCommand(game(), piece, 0.35f);

    GameEntity* control = game().controlPlacePieceCommandEntity();
    GameEntity* place = game().placePieceCommandEntity();
    GameEntity* check = game().checkBoardCommandEntity();
    GameEntity* create = game().createNewPiecesCommandEntity();
    // Remove commands are not unique, one can exist for each block, so they are fetched as a list
    // instead of through a single-entity accessor.
    const auto removes = game().GetEntities(GameMatcher::RemoveBlockCommand()).ToVector();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(check, nullptr);
    ASSERT_NE(create, nullptr);
    // Must stop the test on failure, because removes[0] is read below.
    ASSERT_EQ(removes.size(), 1u);

    EXPECT_THAT(order.Of(control), ElementsAre("ControlPlacePieceCommand", "ExecuteTimer"));
    EXPECT_THAT(order.Of(place), ElementsAre("PlacePieceCommand", "ExecuteTimer"));
    EXPECT_THAT(order.Of(create), ElementsAre("CreateNewPiecesCommand", "ExecuteTimer"));
    EXPECT_THAT(order.Of(check), ElementsAre("CheckBoardCommand", "ExecuteTimer"));
    EXPECT_THAT(order.Of(removes[0]), ElementsAre("RemoveBlockCommand", "ExecuteTimer"));
    EXPECT_EQ(control->controlPlacePieceCommand().value.Get(), piece);
    EXPECT_EQ(place->placePieceCommand().value.Get(), piece);
    EXPECT_EQ(removes[0]->removeBlockCommand().entity.Get(), piece);
    EXPECT_FLOAT_EQ(control->executeTimer().value, 0.0f);
    EXPECT_FLOAT_EQ(removes[0]->executeTimer().value, 0.35f);

    // A null block makes no command.
    const int before = game().count();
    // The entity count is compared instead of the command count, so an entity left behind without
    // its command would also be noticed.
    BoardUtils::AddRemoveBlockCommand(game(), nullptr, 0.1f);
    EXPECT_EQ(game().count(), before);
}

// Two placements whose clearings are both pending share one command: the second one's blocks join
// the first list and the first timer runs on.
TEST_F(BoardUtilsTest, MergedCommandsShareOneListAndTheFirstTimer) {
    BoardTestSupport::ComponentOrder order(game());
    // The list is filled in a lambda that is called at once, because a vector of unique_ptr cannot
    // be built from a braced list, which would copy its elements. With no consumer among the
    // systems, the command survives becoming due and can be inspected.
    UseSystems([this] {
        std::vector<std::unique_ptr<Ecs::ISystem>> s;
        s.push_back(std::make_unique<CommandExecuteSystem>(contexts()));
        return s;
    }());
    GameEntity* a = Loose();
    GameEntity* b = Loose();
    GameEntity* c = Loose();

    BoardUtils::AddPlaceBlocksCommand(game(), {a, b}, 0.5f);
    ASSERT_EQ(PlaceCommands().size(), 1u);
    GameEntity* command = PlaceCommands()[0];
    EXPECT_THAT(order.Of(command), ElementsAre("ExecuteTimer", "PlaceBlocksCommand"));

    // Uses up half of the 0.5 second timer, so a timer restarted by the next merge would show as
    // 0.5 instead of 0.25.
    Frame(0.25f);
    BoardUtils::AddPlaceBlocksCommand(game(), {c}, 0.5f);
    // An empty list must not touch the pending command: the order checked below shows one added
    // component and one replacement, the latter from the call with c.
    BoardUtils::AddPlaceBlocksCommand(game(), {}, 0.5f);
    ASSERT_EQ(PlaceCommands().size(), 1u);
    EXPECT_EQ(PlaceCommands()[0], command);
    EXPECT_THAT(command->placeBlocksCommand().list,
                ElementsAre(GameEntityRef(a), GameEntityRef(b), GameEntityRef(c)));
    // The merge replaced the component (so that whoever watches it hears of the new blocks).
    EXPECT_THAT(order.Of(command), ElementsAre("ExecuteTimer", "PlaceBlocksCommand", "PlaceBlocksCommand"));
    EXPECT_FLOAT_EQ(command->executeTimer().value, 0.25f);

    // The remaining 0.25 runs out exactly, since both numbers are binary fractions. The command
    // then carries Execute in place of its timer.
    Frame(0.25f);
    EXPECT_TRUE(command->isExecute());
    // A due command still takes more blocks.
    BoardUtils::AddPlaceBlocksCommand(game(), {a}, 0.5f);
    // The list is now a, b, c, a: the merge does not filter out a block that is already listed.
    EXPECT_EQ(command->placeBlocksCommand().list.size(), 4u);
    // Merging into a due command must not give it a new timer, or it would be both due and
    // waiting.
    EXPECT_FALSE(command->hasExecuteTimer());

    // The damage command merges the same way, and an empty list makes nothing.
    BoardUtils::AddDamageBlocksCommand(game(), {}, 0.0f);
    EXPECT_FALSE(game().hasDamageBlocksCommand());
    BoardUtils::AddDamageBlocksCommand(game(), {b}, 0.0f);
    // The 1.0 second delay is dropped because a command with delay 0 is already pending.
    BoardUtils::AddDamageBlocksCommand(game(), {c, a}, 1.0f);
    ASSERT_TRUE(game().hasDamageBlocksCommand());
    EXPECT_THAT(game().damageBlocksCommand().list,
                ElementsAre(GameEntityRef(b), GameEntityRef(c), GameEntityRef(a)));
    EXPECT_FLOAT_EQ(game().damageBlocksCommandEntity()->executeTimer().value, 0.0f);
    EXPECT_EQ(game().GetEntities(GameMatcher::DamageBlocksCommand()).size(), 1u);
}

TEST_F(BoardUtilsTest, TheFirstDamagePositionOfABlockWins) {
    GameEntity* block = Loose();
    BoardUtils::AddDamagedPosition(*block, {2, 3});
    // The later position is ignored without an error, so callers need not check whether one is
    // already set.
    BoardUtils::AddDamagedPosition(*block, {4, 5});
    ASSERT_TRUE(block->hasDamagedPosition());
    EXPECT_EQ(block->damagedPosition().value, IntVector2(2, 3));
}

// A piece grid from rows written top down ('#' a block, '.' empty).
Array2D<GameEntityRef> Shape(GameContext& game, std::vector<std::string> rowsTopDown) {
    // Needs at least one row, and every row must be as long as the first, which sets the width.
    const int height = static_cast<int>(rowsTopDown.size());
    const int width = static_cast<int>(rowsTopDown[0].size());
    Array2D<GameEntityRef> grid(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 0 of the grid is the bottom, so the text is read upside down. For {"##", ".#"}
            // the height is 2: y = 0 reads ".#" and gives (1, 0), y = 1 reads "##" and gives (0,
            // 1) and (1, 1).
            if (rowsTopDown[static_cast<std::size_t>(height - 1 - y)][static_cast<std::size_t>(x)] == '#') {
                grid(x, y) = game.CreateEntity();
            }
        }
    }
    return grid;
}

TEST_F(BoardUtilsTest, APieceFitsWhereEveryBlockFindsAFreeCell) {
    EXPECT_FALSE(BoardUtils::CheckPieceForAvailableMove(Shape(game(), {"#"})));  // no board yet
    GameEntity* board = Board(4, 3);
    // Fill everything but an L-shaped hole at the top right: (3, 2), (2, 2), (3, 1).
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 3; ++y) {
            const bool hole = (x == 3 && y == 2) || (x == 2 && y == 2) || (x == 3 && y == 1);
            if (!hole) {
                ASSERT_NE(factory().CreateBlock(board, "normal_block", {x, y}, 0), nullptr);
            }
        }
    }
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool fits;
    };
    // With its lower left corner at (2, 1), hole_shape covers (2, 2), (3, 2) and (3, 1), exactly
    // the hole. The mirrored piece would need (2, 1), which is filled. The corner_beyond_edge
    // piece is three wide and reaches x = 4 on a board of width 4, but that column is empty. The
    // empty_row_below piece sits at (2, 0), and its empty row lies over filled cells.
    const std::vector<Case> cases{
        {"single", {"#"}, true},
        {"hole_shape", {"##", ".#"}, true},
        {"mirrored", {"##", "#."}, false},
        {"line_3", {"###"}, false},
        {"square_4", {"##", "##"}, false},
        // The empty corner would lie outside the board: empty cells do not count.
        {"corner_beyond_edge", {"##.", ".#."}, true},
        {"empty_row_below", {"##", ".#", ".."}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardUtils::CheckPieceForAvailableMove(Shape(game(), c.rows)), c.fits) << c.name;
    }
    // A block that was destroyed no longer holds its cell.
    board->grid().array(0, 0)->Destroy();
    EXPECT_TRUE(BoardUtils::CheckPieceForAvailableMove(Shape(game(), {"##", ".#"})));
    EXPECT_FALSE(BoardUtils::CheckPieceForAvailableMove(Shape(game(), {"###"})));
}

TEST_F(BoardUtilsTest, SaveCommandsAndSavedLevels) {
    PlayerContext& player = contexts().player();
    BoardUtils::CreateSaveLevelCommand();
    const auto commands = player.GetEntities(PlayerMatcher::SaveLevelCommand()).ToVector();
    ASSERT_EQ(commands.size(), 1u);
    // The flag is the only component, so unlike the commands made in the game context this one
    // carries no timer.
    EXPECT_EQ(commands[0]->componentCount(), 1);

    // Several saved levels at once, so that deleting just the first one found would not pass.
    for (int i = 0; i < 3; ++i) {
        player.CreateEntity()->AddSavedLevel(std::make_shared<GameSessionData>());
    }
    // This entity and the pending save command share the context with the saved levels and must
    // survive the deletion.
    PlayerEntity* other = player.CreateEntity();
    other->isPlayerData(true);
    BoardUtils::DeleteSavedLevel();
    EXPECT_TRUE(player.GetEntities(PlayerMatcher::SavedLevel()).empty());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_TRUE(commands[0]->isEnabled());
}

// Piece weights whose colour pools list 3, 1 and then 1 again, 4 and 3.
constexpr const char* kLevels = R"({
    "level_a": {"PieceWeights": {"pieces": ["piece_line_3", "piece_square_4"],
                                 "weights": [{"0": 1}, {"0": 1}],
                                 "colors": [{"3": 5, "1": 5}, {"1": 2, "4": 2, "3": 1}]}},
    "level_b": {"PieceWeights": {"pieces": ["piece_line_3"], "weights": [{"0": 1}], "colors": [{"2": 1}]}},
    "level_empty": {"PieceWeights": {"pieces": [], "weights": [], "colors": []}}
})";

TEST_F(BoardUtilsTest, TheColourCacheFollowsTheRunningLevel) {
    BoardTestSupport::LoadConfig(kLevels);
    // The cache is reached without any object, so it could carry over between tests. This test
    // relies on it starting empty.
    EXPECT_THAT(BoardUtils::cachedColors(), IsEmpty());
    EXPECT_FALSE(BoardUtils::cachedLevelId().has_value());

    Session("level_a");
    BoardUtils::InitLevelColors();
    // The pools are read in order and each colour is kept at its first appearance: 3 and 1 from
    // the first piece, then only 4 from the second. The weights do not affect the order.
    EXPECT_THAT(BoardUtils::cachedColors(), ElementsAre(3, 1, 4));
    EXPECT_EQ(BoardUtils::cachedLevelId(), "level_a");

    // The same level keeps its cache, even when its configuration changed meanwhile.
    ConfigManager::GetConfigEntity("level_a")->pieceWeights().colors.clear();
    // Rebuilding now would give an empty list, since the colour pools were just cleared. The
    // unchanged level id is what keeps the old colours.
    BoardUtils::InitLevelColors();
    EXPECT_THAT(BoardUtils::cachedColors(), ElementsAre(3, 1, 4));

    Session("level_b");
    BoardUtils::InitLevelColors();
    // The new level's colours replace the old ones instead of being added to them.
    EXPECT_THAT(BoardUtils::cachedColors(), ElementsAre(2));

    // A level without configuration leaves the cache empty, to be asked again.
    Session("level_missing");
    BoardUtils::InitLevelColors();
    EXPECT_THAT(BoardUtils::cachedColors(), IsEmpty());
    EXPECT_FALSE(BoardUtils::cachedLevelId().has_value());

    BoardUtils::ResetColorCache();
    EXPECT_FALSE(BoardUtils::cachedLevelId().has_value());
}

TEST_F(BoardUtilsTest, TheMostCommonLiveColourWinsAndTiesGoToTheFirstListed) {
    BoardTestSupport::LoadConfig(kLevels);
    // InitLevelColors is not called here; having a session must be enough for the lookup to know
    // these colours.
    Session("level_a");  // colours 3, 1, 4
    GameEntity* board = Board();
    // No live blocks: the first cached colour.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 3);

    auto put = [&](int x, int colour) {
        return factory().CreateBlock(board, "normal_block", {x, 0}, colour);
    };
    (void)put(0, 1);
    (void)put(1, 4);
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 1);  // 1 and 4 tie: 1 is listed first
    (void)put(2, 4);
    // Colour 4 now has two blocks against one for colour 1, so the count decides before the list
    // order does.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 4);

    // Blocks that do not count: removed from the grid, destroyed, worn out, without health, or
    // elsewhere than on the board.
    put(3, 3)->isRemovedFromGrid(true);
    put(4, 3)->isDestroyed(true);
    put(5, 3)->ReplaceHealth(0);
    put(6, 3)->RemoveHealth();
    GameEntity* tray = factory().CreatePieceTray();
    factory().CreatePiece(ConfigManager::GetConfigEntity("piece_line_3"), tray, {0, 0}, {3, 3, 3}, 0);
    // The blocks of colour 3 added above all fail one of the conditions, so the tally is still two
    // for 4, one for 1 and none for 3.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 4);
    (void)put(7, 3);
    (void)put(8, 3);
    // Two live blocks each for 3 and 4: 3 is listed first.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 3);
}

TEST_F(BoardUtilsTest, AnEmptyColourCacheGivesColourZero) {
    BoardTestSupport::LoadConfig(kLevels);
    Session("level_empty");
    GameEntity* board = Board();
    factory().CreateBlock(board, "normal_block", {0, 0}, 5);
    // The board does hold a block of colour 5, but only cached colours are candidates, so it
    // cannot win.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 0);
}

TEST_F(BoardUtilsTest, TheFillRatioCountsOnlyCellsWithATile) {
    GameEntity* board = Board(2, 2);
    EXPECT_FLOAT_EQ(BoardUtils::GetBoardFillRatio(), 0.0f);
    factory().CreateBlock(board, "normal_block", {0, 0}, 0);
    EXPECT_FLOAT_EQ(BoardUtils::GetBoardFillRatio(), 0.25f);
    // A block on a cell without a tile is not counted at all.
    board->bePlaced().tiles(1, 1) = nullptr;
    // The block at (1, 1) is left out of both numbers: one block on three tiles gives 1/3, where
    // counting it would give 2/3.
    factory().CreateBlock(board, "normal_block", {1, 1}, 0);
    EXPECT_FLOAT_EQ(BoardUtils::GetBoardFillRatio(), 1.0f / 3.0f);

    // No tiles at all: 0 / 0, which fails any threshold.
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            board->bePlaced().tiles(x, y) = nullptr;
        }
    }
    const float ratio = BoardUtils::GetBoardFillRatio();
    EXPECT_TRUE(std::isnan(ratio));
    // Comparisons with NaN are false in both directions, so a caller cannot treat "not below the
    // threshold" as "at or above it".
    EXPECT_FALSE(ratio >= 0.5f);
    EXPECT_FALSE(ratio < 0.5f);
}

TEST_F(BoardUtilsTest, TheDebugLinesAreWrittenOnlyWhenTheGameLogIsOn) {
    (void)Board(2, 2);
    BoardUtils::AddCheckBoardCommand(game());
    (void)BoardUtils::GetBoardFillRatio();
    EXPECT_THAT(capture->Sink().Lines(Engine::LogType::Log), IsEmpty());

    Dbg::isLoggable = true;
    // The switch is global, so the guard turns it off again even when the ASSERT below leaves the
    // test early.
    const Base::ScopeGuard off([] { Dbg::isLoggable = false; });
    BoardUtils::AddCreatePiecesCommand(game());
    BoardUtils::AddPlaceBlocksCommand(game(), {Loose(), Loose()}, 0.15f);
    (void)BoardUtils::GetBoardFillRatio();
    const std::vector<std::string> lines = capture->Sink().Lines(Engine::LogType::Log);
    // One line for each of the three calls made since the log was switched on. The indexing below
    // depends on this count.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("Added create piece command0"));
    EXPECT_THAT(lines[0], HasSubstr("FFD700"));
    EXPECT_THAT(lines[1], HasSubstr("Added place blocks command 0 added place blocks: 2"));
    // No blocks on the four tiles of the 2 by 2 board, followed by the resulting ratio.
    EXPECT_THAT(lines[2], HasSubstr("Board Fill Ratio 0 : 4 = 0"));
}

}  // namespace
