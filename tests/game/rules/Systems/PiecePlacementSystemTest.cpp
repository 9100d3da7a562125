// The drop of a piece: the check against the tiles under its blocks' views, the fly-back of a
// refused piece, the move of its blocks onto the board, its score and move count, the tutorial's
// first moves, and a piece moved again between the check and the placement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/Animation/AnimationEntity.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "tests/game/rules/Systems/DropTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace DropTestSupport;

// Where a piece is let go, and whether it goes onto the board.
TEST(PlacementTest, APieceIsPlacedOnlyWhenEveryBlockLiesOverAFreeTile) {
    struct Case {
        const char* name;
        IntVector2 cell;
        Vector3 nudge;
        bool placed;
        // Where its blocks land when placed: the cell of its block (0, 0).
        IntVector2 landing;
        // The tile at (2, 1) has its Collide flag cleared (as the tutorial does).
        bool tileOff = false;
    };
    const std::vector<Case> cases{
        {"over free cells", {1, 1}, {}, true, {1, 1}},
        {"straddling borders, each block to the tile under its centre",
         {1, 1},
         {0.3f, -0.4f, 0},
         true,
         {1, 1}},
        {"closer to the next cells than to the aimed ones", {1, 1}, {0.7f, 0.6f, 0}, true, {2, 2}},
        {"centres in the gaps between tiles", {1, 1}, {0.52f, 0, 0}, false, {}},
        {"partly off the right edge", {8, 1}, {}, false, {}},
        {"partly off the bottom edge", {3, 0}, {0, -0.8f, 0}, false, {}},
        {"one block over an occupied cell", {4, 5}, {}, false, {}},
        {"entirely off the board", {0, 0}, {-5.0f, 0, 0}, false, {}},
        {"one block over a tile without its collider", {1, 1}, {}, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        GameEntity* stone = g.Block(5, 5, 9);
        GameEntity* piece = g.Piece("piece_3", 1, {1, 2, 3});
        g.Piece("piece_1", 0, {4});  // keeps the tray from being refilled
        if (c.tileOff) {
            g.Tile(2, 1)->canCollide(false);
        }
        g.Begin();
        const std::vector<GameEntity*> blocks = BlocksOf(piece);
        const Vector3 slot = piece->position().value;
        const GameEntityRef pieceRef(piece);

        g.Hold(piece, c.cell, c.nudge);
        g.game.Step();  // the check
        if (c.placed) {
            EXPECT_THAT(g.audio->effects, ElementsAre(Constants::Audio::PIECE_PLACED));
        } else {
            EXPECT_THAT(g.audio->effects, ElementsAre(Constants::Audio::PIECE_PLACING_FAILED));
        }
        g.game.Step();  // the placement
        EXPECT_EQ(g.BoardAt(5, 5), stone) << "an occupied cell keeps its block";
        if (c.placed) {
            for (int i = 0; i < 3; ++i) {
                const IntVector2 cell(c.landing.x() + i, c.landing.y());
                GameEntity* block = blocks[static_cast<std::size_t>(i)];
                EXPECT_EQ(g.BoardAt(cell.x(), cell.y()), block) << "block " << i;
                EXPECT_EQ(block->gridPosition().value, cell) << "block " << i;
                EXPECT_EQ(block->parentGrid().value.Get(), g.board) << "block " << i;
                ExpectNear(block->position().value, g.Tile(cell.x(), cell.y())->position().value,
                           "block position");
            }
            EXPECT_EQ(g.tray->grid().array(1, 0).Get(), nullptr) << "the slot is freed";
            EXPECT_EQ(pieceRef.Get(), nullptr) << "the piece went at the end of the frame";
            EXPECT_EQ(g.data->movesCount, 1);
            EXPECT_EQ(g.data->blocksPlaced, 3);
        } else {
            ASSERT_EQ(pieceRef.Get(), piece);
            EXPECT_EQ(g.tray->grid().array(1, 0).Get(), piece);
            for (GameEntity* block : blocks) {
                EXPECT_EQ(block->parentGrid().value.Get(), piece);
            }
            int onBoard = 0;
            for (int x = 0; x < 10; ++x) {
                for (int y = 0; y < 10; ++y) {
                    onBoard += g.BoardAt(x, y) != nullptr ? 1 : 0;
                }
            }
            EXPECT_EQ(onBoard, 1);
            EXPECT_EQ(g.data->movesCount, 0);
            // The fly-back: to the slot over 0.2 s, down to the tray scale, the blocks at full size.
            g.game.Step(15);
            ExpectNear(piece->position().value, slot, "back on its slot");
            ExpectNear(piece->scale().value, Vector3(0.6f, 0.6f, 0.6f), "tray scale");
            for (GameEntity* block : blocks) {
                ExpectNear(block->scale().value, Vector3(1.0f, 1.0f, 1.0f), "block scale");
            }
        }
        EXPECT_THAT(g.Errors(), IsEmpty());
    }
}

TEST(PlacementTest, AReturningPieceDropsWhatStillRunsOnItAndFliesBackLinearly) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    GameEntity* piece = g.Piece("piece_2", 2, {1, 2});
    g.Begin();
    const Vector3 slot = piece->position().value;
    g.Hold(piece, {0, 0}, {-5.0f, 0, 0}, false);
    // Still growing from the pick when it is let go.
    AnimationPoolExtensions::CreateScaleAnimation(
        piece, piece->scale().value, Vector3(3.0f, 3.0f, 3.0f), 5.0f, 0.0f, false, false, nullptr,
        Easing::Functions::Linear, Constants::Animation::DEFAULT_BRANCH);
    g.game.Step();
    ASSERT_TRUE(piece->hasAnimatingEntity());
    piece->isSelected(false);
    BoardUtils::AddControlPlacePieceCommand(g.context(), piece);
    const Vector3 from = piece->position().value;
    g.game.Step();  // the check refuses it before this frame's animation pass
    g.game.Step(5);
    // About halfway through 0.2 s of a linear move.
    const float done = (piece->position().value.x - from.x) / (slot.x - from.x);
    EXPECT_GT(done, 0.35f);
    EXPECT_LT(done, 0.65f);
    g.game.Step(10);
    ExpectNear(piece->position().value, slot, "back on its slot");
    ExpectNear(piece->scale().value, Vector3(0.6f, 0.6f, 0.6f), "not the cancelled growth");
    EXPECT_THAT(g.Errors(), IsEmpty());
}

// Picked again before the check: the check still decides, but a refused piece stays in the hand.
TEST(PlacementTest, APiecePickedAgainBeforeTheCheckIsDecidedButNotFlownBack) {
    struct Case {
        const char* name;
        IntVector2 cell;
        Vector3 nudge;
        bool placed;
    };
    const std::vector<Case> cases{
        {"over free cells", {2, 2}, {}, true},
        {"off the board", {2, 2}, {-6.0f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        GameEntity* piece = g.Piece("piece_2", 0, {1, 2});
        g.Piece("piece_1", 1, {4});
        g.Begin();
        g.Hold(piece, c.cell, c.nudge);
        piece->isSelected(true);  // touched again in the release frame
        const Vector3 held = piece->position().value;
        const GameEntityRef pieceRef(piece);
        g.game.Step(2);
        EXPECT_EQ(pieceRef.Get() == nullptr, c.placed);
        EXPECT_EQ(g.BoardAt(2, 2) != nullptr, c.placed);
        if (!c.placed) {
            EXPECT_THAT(g.audio->effects, ElementsAre(Constants::Audio::PIECE_PLACING_FAILED));
            g.game.Step(15);
            ExpectNear(piece->position().value, held, "still where the finger holds it");
            ExpectNear(piece->scale().value, Vector3(1.0f, 1.0f, 1.0f), "still full size");
            EXPECT_TRUE(piece->isSelected());
        }
    }
}

TEST(PlacementTest, APlacedPieceScoresItsBlocksBeforeAnyClearingAndCountsOneMove) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    GameEntity* piece = g.Piece("piece_square_4", 0, {1, 2, 3, 4});
    g.Piece("piece_1", 1, {5});
    g.Begin();
    g.Drop(piece, {3, 3});
    EXPECT_EQ(g.Score(), 4);
    EXPECT_EQ(g.data->score, 4);
    EXPECT_EQ(g.data->movesCount, 1);
    EXPECT_EQ(g.data->blocksPlaced, 4);
    ASSERT_TRUE(g.context().hasPlaceBlocksCommand());
    EXPECT_EQ(g.context().placeBlocksCommand().list.size(), 4u);
    ASSERT_TRUE(g.StepUntilCleared());
    EXPECT_EQ(g.Score(), 4) << "no group: the clearing adds 0";
    EXPECT_THAT(g.changes, ElementsAre(4, 0));
}

// The clearing is scheduled 0.15 s after the placement: ten frames of 1/60 s in single precision.
TEST(PlacementTest, TheClearingFollowsThePlacementAfterAbout0point15Seconds) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    GameEntity* piece = g.Piece("piece_1", 0, {1});
    g.Piece("piece_1", 1, {2});
    g.Begin();
    g.Drop(piece, {0, 0});
    ASSERT_TRUE(g.context().hasPlaceBlocksCommand());
    const std::int64_t placed = g.game.frame();
    ASSERT_TRUE(g.StepUntilCleared());
    EXPECT_EQ(g.game.frame() - placed, 10);
    EXPECT_EQ(g.turnsCompleted, 1);
}

TEST(PlacementTest, TwoPlaceCommandsInOnePassShareOneClearing) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    GameEntity* single = g.Piece("piece_1", 0, {7});
    GameEntity* pair = g.Piece("piece_2", 1, {7, 7});
    g.Piece("piece_1", 2, {1});
    g.Begin();
    const std::vector<GameEntity*> pairBlocks = BlocksOf(pair);
    GameEntity* singleBlock = BlocksOf(single)[0];
    g.Hold(single, {0, 0}, {}, false);
    single->isSelected(false);
    g.Hold(pair, {1, 0}, {}, false);
    pair->isSelected(false);
    BoardUtils::AddPlacePieceCommand(g.context(), single);
    BoardUtils::AddPlacePieceCommand(g.context(), pair);
    g.game.Step();
    ASSERT_EQ(g.context().GetGroup(GameMatcher::PlaceBlocksCommand()).count(), 1);
    std::vector<GameEntity*> list;
    for (const GameEntityRef& ref : g.context().placeBlocksCommand().list) {
        list.push_back(ref.Get());
    }
    EXPECT_THAT(list, ElementsAre(singleBlock, pairBlocks[0], pairBlocks[1]));
    EXPECT_EQ(g.data->movesCount, 2);
    EXPECT_EQ(g.context().GetGroup(GameMatcher::PlacePieceCommand()).count(), 0);
    ASSERT_TRUE(g.StepUntilCleared());
    // One group of the three blocks: 1 + 2 for the blocks, 3 for the group.
    EXPECT_THAT(g.changes, ElementsAre(1, 2, 3));
    EXPECT_EQ(g.data->groupsDestroyed, 1);
    EXPECT_THAT(g.Errors(), IsEmpty());
}

TEST(PlacementTest, TheTutorialGameAdvancesOnTheFirstMoveAndReportsTheNext) {
    for (const bool tutorialGame : {true, false}) {
        SCOPED_TRACE(tutorialGame ? "tutorial game" : "normal game");
        DropGame g;
        ASSERT_TRUE(g.Start());
        g.context().isTutorialEnabled(tutorialGame);
        GameEntity* first = g.Piece("piece_1", 0, {1});
        GameEntity* second = g.Piece("piece_1", 1, {2});
        GameEntity* third = g.Piece("piece_1", 2, {3});
        g.Begin();
        auto tutorialEvents = [&g] {
            std::vector<std::vector<std::string>> events;
            for (const auto& call : g.game.AnalyticsCalls()) {
                if (call.name == "SendTutorialEvent") {
                    events.push_back(call.args);
                }
            }
            return events;
        };
        // The cells the tutorial prescribes for the three slots (its rules switch every other tile
        // off while a piece is held); the normal game uses the same ones.
        const IntVector2 cells[] = {{1, 0}, {3, 4}, {6, 6}};
        g.Drop(first, cells[0]);
        EXPECT_EQ(g.tutorial->triggered,
                  tutorialGame ? std::vector<std::string>{"next"} : std::vector<std::string>{});
        EXPECT_THAT(tutorialEvents(), IsEmpty());
        // A refused drop is no move: nothing more for the tutorial.
        g.Drop(second, cells[0]);
        EXPECT_EQ(g.tutorial->triggered.size(), tutorialGame ? 1u : 0u);
        g.game.Step(20);
        g.Drop(second, cells[1]);
        g.Drop(third, cells[2]);
        EXPECT_EQ(g.tutorial->triggered.size(), tutorialGame ? 1u : 0u);
        if (tutorialGame) {
            EXPECT_THAT(tutorialEvents(), ElementsAre(std::vector<std::string>{"tutorial_1", "2"},
                                                      std::vector<std::string>{"tutorial_1", "3"}));
        } else {
            EXPECT_THAT(tutorialEvents(), IsEmpty());
        }
        EXPECT_EQ(g.data->movesCount, 3);
    }
}

// Picked again after the check accepted it and moved before the placement: nothing of the piece
// is placed, no cell is overwritten, and it is back in the hand, or flies back when let go.
TEST(PlacementTest, APieceMovedBetweenTheCheckAndThePlacementIsPlacedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        IntVector2 movedTo;
        Vector3 nudge;
        bool heldAgain;
    };
    const std::vector<Case> cases{
        {"held again over an occupied cell", {4, 5}, {}, true},
        {"moved over an occupied cell", {4, 5}, {}, false},
        {"moved partly off the board", {8, 2}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        GameEntity* stone = g.Block(5, 5, 9);
        GameEntity* piece = g.Piece("piece_3", 1, {1, 2, 3});
        g.Piece("piece_1", 0, {4});
        g.Begin();
        const Vector3 slot = piece->position().value;
        g.Hold(piece, {1, 1});
        // Before the check: picked up and dragged on. The check sees the views where they were let
        // go; the placement sees them where they were dragged to.
        piece->isSelected(c.heldAgain);
        g.MoveOver(piece, c.movedTo, c.nudge);
        const Vector3 movedTo = piece->position().value;
        g.game.Step();
        EXPECT_THAT(g.audio->effects, ElementsAre(Constants::Audio::PIECE_PLACED));
        ASSERT_TRUE(g.context().hasPlacePieceCommand());
        g.game.Step();
        EXPECT_FALSE(g.context().hasPlacePieceCommand());
        EXPECT_EQ(g.BoardAt(5, 5), stone);
        EXPECT_EQ(stone->gridPosition().value, IntVector2(5, 5));
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                if (x != 5 || y != 5) {
                    EXPECT_EQ(g.BoardAt(x, y), nullptr) << x << ", " << y;
                }
            }
        }
        EXPECT_FALSE(piece->isDestroyed());
        EXPECT_TRUE(piece->isEnabled());
        EXPECT_EQ(g.tray->grid().array(1, 0).Get(), piece);
        for (GameEntity* block : BlocksOf(piece)) {
            EXPECT_EQ(block->parentGrid().value.Get(), piece);
        }
        EXPECT_EQ(BlocksOf(piece).size(), 3u);
        EXPECT_FALSE(g.context().hasPlaceBlocksCommand());
        EXPECT_EQ(g.Score(), 0);
        EXPECT_EQ(g.data->movesCount, 0);
        EXPECT_EQ(g.data->blocksPlaced, 0);
        g.game.Step(15);
        ExpectNear(piece->position().value, c.heldAgain ? movedTo : slot, "hand or slot");
        EXPECT_THAT(g.Errors(), IsEmpty());
    }
}

}  // namespace
