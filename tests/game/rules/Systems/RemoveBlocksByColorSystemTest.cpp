// The rewarded colour removal on crafted boards: which blocks leave, what is counted and what is
// left alone, and blocks that are already leaving.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/rules/Menus.h"
#include "tests/game/rules/Systems/CraftedGame.h"

namespace {

using CraftedGame::Piece;
using CraftedGame::RunningGame;
using ::testing::IsEmpty;

// Gives the command entity the booster's command, as the booster popup does.
void RemoveColors(GameContext& game, const std::vector<int>& colors) {
    for (const int color : colors) {
        game.CreateEntity()->AddRemoveBlocksByColorCommand(color);
    }
}

struct Cell {
    IntVector2 position;
    int color;
};

// Three blocks of colour 2 and three of colour 4 on the board; colour-2 blocks in the tray too.
const std::vector<Cell> kBoard{{{0, 0}, 2}, {{3, 3}, 2}, {{9, 9}, 2}, {{5, 5}, 4}, {{5, 6}, 4}, {{6, 5}, 4}};

TEST(RemoveBlocksByColorSystemTest, TheBoardsBlocksOfTheColourLeaveAtOnceAndNothingElseChanges) {
    struct Case {
        const char* name;
        std::vector<int> colors;
        std::vector<IntVector2> removed;
    };
    const Case cases[] = {
        {"colour 2", {2}, {{0, 0}, {3, 3}, {9, 9}}},
        {"a colour absent from the board", {7}, {}},
        {"two commands in one pass", {2, 4}, {{0, 0}, {3, 3}, {9, 9}, {5, 5}, {5, 6}, {6, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningGame game;
        ASSERT_TRUE(game.Start());
        game.ClearBoard();
        std::vector<GameEntity*> removed;
        for (const Cell& cell : kBoard) {
            GameEntity* block = game.AddBlock(cell.position, cell.color);
            for (const IntVector2& r : c.removed) {
                if (r == cell.position) {
                    removed.push_back(block);
                }
            }
        }
        game.SetTray({Piece{"piece_2", {2, 2}}, Piece{"piece_1", {2}}, Piece{"piece_1", {4}}});
        ASSERT_TRUE(game.Settle()) << "the placed animations of the new blocks end";
        std::vector<GameEntityRef> trayBlocks;
        for (int slot = 0; slot < 3; ++slot) {
            for (GameEntity* block : RunningGame::BlocksOf(game.tray()->grid().array(slot, 0).Get())) {
                trayBlocks.emplace_back(block);
            }
        }
        game.session().blocksDestroyedWithRV = 1;
        const int blocksDestroyed = game.session().blocksDestroyed;
        const std::int64_t score = game.game().gameSessionEntity()->score().value;
        const std::size_t haptics = game.harness.haptics().patterns.size();
        const int turns = game.turnsCompleted;

        RemoveColors(game.game(), c.colors);
        game.harness.Step();

        for (GameEntity* block : removed) {
            EXPECT_TRUE(block->isRemovedFromGrid());
            EXPECT_FALSE(
                game.board()->grid().array(block->gridPosition().value.x(), block->gridPosition().value.y()));
        }
        EXPECT_EQ(game.BoardBlocks(), static_cast<int>(kBoard.size() - c.removed.size()));
        for (const GameEntityRef& block : trayBlocks) {
            ASSERT_TRUE(block);
            EXPECT_FALSE(block->isRemovedFromGrid()) << "the tray's blocks stay";
        }
        EXPECT_EQ(game.session().blocksDestroyedWithRV, 1 + static_cast<int>(c.removed.size()));
        EXPECT_EQ(game.session().blocksDestroyed, blocksDestroyed);
        EXPECT_EQ(game.game().gameSessionEntity()->score().value, score);
        EXPECT_THAT(game.game().GetEntities(GameMatcher::ChangeScoreCommand()), IsEmpty())
            << "nothing scored";
        EXPECT_EQ(game.harness.haptics().patterns.size(), haptics);
        EXPECT_THAT(game.game().GetEntities(GameMatcher::RemoveBlocksByColorCommand()), IsEmpty());
        EXPECT_EQ(game.turnsCompleted, turns + 1) << "once per pass";
        // The level save of this frame recorded the board without the removed blocks.
        ASSERT_EQ(game.SavedLevels().size(), 1u);
        EXPECT_EQ(game.SavedLevels()[0]->pieceConfig().blocks.size(), kBoard.size() - c.removed.size());

        // The removed blocks shrink away and are gone; the others stay, with their health.
        std::vector<GameEntityRef> refs(removed.begin(), removed.end());
        game.harness.Step(30);
        for (const GameEntityRef& block : refs) {
            EXPECT_FALSE(block) << "destroyed after its shrink";
        }
        EXPECT_EQ(game.BoardBlocks(), static_cast<int>(kBoard.size() - c.removed.size()));
        EXPECT_EQ(game.Presented(Menus::FailedPopup), 0);
    }
}

TEST(RemoveBlocksByColorSystemTest, BlocksAlreadyLeavingAreNotTakenAgainNorTheCellsTheyLeft) {
    RunningGame game;
    ASSERT_TRUE(game.Start());
    game.ClearBoard();
    game.harness.Step();
    auto& grid = game.board()->grid().array;
    // A colour-2 block shrinking away after a clearing; a new colour-5 block already holds its cell.
    GameEntity* shrinking = game.AddBlock({3, 3}, 2);
    grid(3, 3) = nullptr;
    shrinking->isRemovedFromGrid(true);
    GameEntity* newcomer = game.AddBlock({3, 3}, 5);
    // A colour-2 block flagged Destroyed this frame; a new colour-2 block holds its cell.
    GameEntity* destroyed = game.AddBlock({4, 4}, 2);
    grid(4, 4) = nullptr;
    destroyed->isDestroyed(true);
    GameEntity* sameColor = game.AddBlock({4, 4}, 2);
    GameEntity* plain = game.AddBlock({3, 4}, 2);
    game.session().blocksDestroyedWithRV = 0;

    RemoveColors(game.game(), {2});
    game.harness.Step();

    EXPECT_EQ(game.session().blocksDestroyedWithRV, 2) << "the new colour-2 block and the plain one";
    EXPECT_EQ(grid(3, 3), newcomer) << "the newcomer keeps its cell";
    EXPECT_FALSE(newcomer->isRemovedFromGrid());
    EXPECT_TRUE(sameColor->isRemovedFromGrid());
    EXPECT_TRUE(plain->isRemovedFromGrid());
    EXPECT_FALSE(grid(4, 4));
    EXPECT_FALSE(grid(3, 4));

    game.harness.Step(30);
    EXPECT_EQ(game.BoardBlocks(), 1);
    EXPECT_EQ(grid(3, 3), newcomer);
    EXPECT_EQ(newcomer->parentGrid().value, game.board());
}

}  // namespace
