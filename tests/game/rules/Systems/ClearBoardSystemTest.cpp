// The clearing after a drop: the groups found from the placed blocks and their score, the sound
// and haptic of a drop, the ripple of removals, breakable blocks, and the running score with the
// player's best.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/haptic/HapticType.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "game/rules/PlayerUtils.h"
#include "tests/game/rules/Systems/DropTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace DropTestSupport;
using Corvane::Framework::Services::HapticService::HapticType;

// Blocks and tray pieces are laid out by hand in a fresh DropGame, Begin starts the play, and a
// drop or a score command is followed through its frames. A drop first scores its placed blocks,
// then the search for groups posts a second score change and, if it found any, a damage command.
// The next frame's health check takes dead blocks off the board and creates timed removal
// commands, which produce the ripple. StepUntilCleared stops between the search and the health
// check, so matched blocks can still be inspected on the board. The score tests skip the drop and
// feed change commands straight to the running score.
struct Cell {
    int x;
    int y;
    int color;
};

int Count(const std::vector<std::string>& effects, const std::string& name) {
    return static_cast<int>(std::count(effects.begin(), effects.end(), name));
}

TEST(ClearBoardTest, EachGroupOfThreeOrMoreScoresAndTheDropScoresGroupsTimesTheirSum) {
    // `points` is the score of the clearing alone, without the point for each placed block.
    // `haptic` is nullopt when nothing may be felt, and `removed` counts the blocks that leave the
    // board.
    struct Case {
        const char* name;
        std::vector<Cell> board;
        const char* piece;
        std::vector<int> colors;
        IntVector2 cell;
        int groups;
        int points;
        std::optional<HapticType> haptic;
        int removed;
    };
    // The expected points follow 3 * (n - 2) for a group of n, summed and multiplied by the number
    // of groups. For groups of 3 and 4, the piece covers (4, 4) and (5, 4), joining two blocks on
    // the left and three on the right: (3 + 6) * 2 = 18. The haptic grows with the points: light
    // at 3 and 6, medium at 12 and 15, heavy from 18 in these cases.
    const std::vector<Case> cases{
        {"an L of the placed block and two neighbours",
         {{1, 0, 3}, {0, 1, 3}},
         "piece_1",
         {3},
         {0, 0},
         1,
         3,
         HapticType::LightImpact,
         3},
        {"the piece's own three blocks", {}, "piece_3", {2, 2, 2}, {4, 4}, 1, 3, HapticType::LightImpact, 3},
        {"two blocks of the piece in one group",
         {{2, 0, 4}},
         "piece_2",
         {4, 4},
         {0, 0},
         1,
         3,
         HapticType::LightImpact,
         3},
        {"groups of 3 and 4",
         {{2, 4, 5}, {3, 4, 5}, {6, 4, 6}, {7, 4, 6}, {8, 4, 6}},
         "piece_2",
         {5, 6},
         {4, 4},
         2,
         18,
         HapticType::HeavyImpact,
         7},
        {"three groups of 3",
         {{3, 4, 1}, {3, 5, 1}, {4, 4, 2}, {4, 5, 2}, {5, 4, 3}, {5, 5, 3}},
         "piece_3",
         {1, 2, 3},
         {3, 3},
         3,
         27,
         HapticType::HeavyImpact,
         9},
        {"a group of 10",
         {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}, {8, 0, 1}, {9, 0, 1}},
         "piece_1",
         {1},
         {0, 0},
         1,
         24,
         HapticType::HeavyImpact,
         10},
        {"a group of 4",
         {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}},
         "piece_1",
         {1},
         {0, 0},
         1,
         6,
         HapticType::LightImpact,
         4},
        {"a group of 6 (p = 12)",
         {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}},
         "piece_1",
         {1},
         {0, 0},
         1,
         12,
         HapticType::MediumImpact,
         6},
        {"a group of 7 (p = 15)",
         {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}},
         "piece_1",
         {1},
         {0, 0},
         1,
         15,
         HapticType::MediumImpact,
         7},
        {"a group of 2", {{1, 0, 1}}, "piece_1", {1}, {0, 0}, 0, 0, std::nullopt, 0},
        {"other colours and diagonals do not join",
         {{1, 0, 2}, {1, 1, 1}, {0, 1, 2}},
         "piece_1",
         {1},
         {0, 0},
         0,
         0,
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        for (const Cell& cell : c.board) {
            g.Block(cell.x, cell.y, cell.color);
        }
        GameEntity* piece = g.Piece(c.piece, 0, c.colors);
        // A second piece stays in the tray so that the drop does not empty it and bring a refill.
        // Its colour 8 occurs in no board here.
        g.Piece("piece_1", 1, {8});
        g.Begin();
        // Both counts are taken before the drop and give the total to compare with what is left.
        // For the groups of 3 and 4 that is 5 + 2 = 7 blocks, all 7 removed.
        const int placed = static_cast<int>(BlocksOf(piece).size());
        const int before = static_cast<int>(c.board.size()) + placed;
        g.Drop(piece, c.cell);
        // The placed blocks have already scored one point each, before any clearing.
        EXPECT_EQ(g.Score(), placed);
        ASSERT_TRUE(g.StepUntilCleared());
        // The clearing posts its change even when it found nothing: the group of 2 gives 1, then
        // 0. The turn counts as completed in that case too.
        EXPECT_THAT(g.changes, ElementsAre(placed, c.points));
        EXPECT_EQ(g.Score(), placed + c.points);
        EXPECT_EQ(g.data->groupsDestroyed, c.groups);
        EXPECT_EQ(g.turnsCompleted, 1);
        EXPECT_EQ(Count(g.audio->effects, Constants::AudioGroup::LINE_CLEARED), c.groups > 0 ? 1 : 0);
        // The damage command is still waiting at this point, since the health check runs in the
        // next frame.
        EXPECT_EQ(g.context().hasDamageBlocksCommand(), c.groups > 0);
        if (c.haptic) {
            EXPECT_THAT(g.Haptics(), ElementsAre(static_cast<std::int32_t>(*c.haptic)));
        } else {
            EXPECT_THAT(g.Haptics(), IsEmpty());
        }
        // One second of frames outlasts the longest ripple, 9 cells * 0.05 s = 0.45 s in the group
        // of 10, with time for the animations.
        g.game.Step(60);
        int left = 0;
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                left += g.BoardAt(x, y) != nullptr ? 1 : 0;
            }
        }
        EXPECT_EQ(left, before - c.removed);
        EXPECT_EQ(g.data->blocksDestroyed, c.removed);
        EXPECT_EQ(g.context().GetGroup(GameMatcher::RemovedFromGrid()).count(), 0)
            << "gone with their animation";
        EXPECT_THAT(g.Errors(), IsEmpty());
    }
}

// The group leaves the board at once and vanishes in a ripple from the placed block: 0.05 s per
// cell of distance. In frames of 1/60 s counted down in single precision, 0.05 s takes 3 frames and
// 0.1 s takes 7.
TEST(ClearBoardTest, RemovalsRippleFromThePlacedBlockFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<Cell> board;
        // Per group cell: its delay and the frame after the health check in which it is removed.
        std::map<std::pair<int, int>, std::pair<float, int>> ripple;
    };
    const std::vector<Case> cases{
        {"an L around the corner",
         {{1, 0, 3}, {0, 1, 3}},
         {{{0, 0}, {0.0f, 1}}, {{1, 0}, {0.05f, 3}}, {{0, 1}, {0.05f, 3}}}},
        {"a line", {{1, 0, 3}, {2, 0, 3}}, {{{0, 0}, {0.0f, 1}}, {{1, 0}, {0.05f, 3}}, {{2, 0}, {0.1f, 7}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        for (const Cell& cell : c.board) {
            g.Block(cell.x, cell.y, cell.color);
        }
        GameEntity* piece = g.Piece("piece_1", 0, {3});
        g.Piece("piece_1", 1, {8});
        g.Begin();
        g.Drop(piece, {0, 0});
        ASSERT_TRUE(g.StepUntilCleared());
        std::map<std::pair<int, int>, GameEntity*> blocks;
        for (const auto& [cell, expected] : c.ripple) {
            // The pointers are collected now because the health check empties these cells, after
            // which the blocks can no longer be found through the board.
            blocks[cell] = g.BoardAt(cell.first, cell.second);
            ASSERT_NE(blocks[cell], nullptr) << "still on the board until the health check";
            // Every block of the group stores the cell the match was found from, the placed block
            // itself included. The ripple's distances are measured from it.
            EXPECT_EQ(blocks[cell]->damagedPosition().value, IntVector2(0, 0));
        }

        g.game.Step();  // the health check
        // Maps each block to the delay of its removal command. The size check then makes sure that
        // every block of the group has one.
        std::map<GameEntity*, float> timers;
        for (GameEntity* command : g.context().GetEntities(GameMatcher::RemoveBlockCommand())) {
            timers[command->removeBlockCommand().entity.Get()] = command->executeTimer().value;
        }
        ASSERT_EQ(timers.size(), c.ripple.size());
        for (const auto& [cell, expected] : c.ripple) {
            GameEntity* block = blocks[cell];
            EXPECT_EQ(g.BoardAt(cell.first, cell.second), nullptr) << "the cell is free at once";
            EXPECT_EQ(timers[block], expected.first) << cell.first << ", " << cell.second;
            // A block without health left loses its stored origin here, unlike one that survives a
            // match and needs it later.
            EXPECT_FALSE(block->hasDamagedPosition());
            EXPECT_FALSE(block->isRemovedFromGrid());
        }
        std::map<std::pair<int, int>, int> removedAt;
        // Frame 1 is the first one after the health check, and ten frames cover the latest
        // expected removal, in frame 7.
        for (int frame = 1; frame <= 10; ++frame) {
            g.game.Step();
            for (const auto& [cell, block] : blocks) {
                // Only the first frame with the flag is recorded, and the lookup comes first so
                // that a block already recorded is not read again.
                if (!removedAt.contains(cell) && block->isRemovedFromGrid()) {
                    removedAt[cell] = frame;
                }
            }
        }
        for (const auto& [cell, expected] : c.ripple) {
            // A block that was never removed reads as frame 0 here, which no case expects, so it
            // fails.
            EXPECT_EQ(removedAt[cell], expected.second) << cell.first << ", " << cell.second;
        }
        EXPECT_EQ(g.data->blocksDestroyed, 3);
        EXPECT_THAT(g.Errors(), IsEmpty());
    }
}

// A block with health 2 takes part in two matches. The first only damages it and fixes its ripple
// origin; the second removes it, with a delay that shows which origin was used.
TEST(ClearBoardTest, ABreakableBlockWithHealthLeftStaysAndLaterRipplesFromItsFirstMatch) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    GameEntity* tough = g.Block(1, 0, 3);
    tough->ReplaceHealth(2);
    g.Block(2, 0, 3);
    GameEntity* first = g.Piece("piece_1", 0, {3});
    GameEntity* second = g.Piece("piece_2", 1, {3, 3});
    // This piece is never dropped, so the tray does not run empty after the other two.
    g.Piece("piece_1", 2, {8});
    g.Begin();

    // The first match, found from (3, 0): two cells away.
    g.Drop(first, {3, 0});
    ASSERT_TRUE(g.StepUntilCleared());
    g.game.Step(20);
    EXPECT_EQ(g.BoardAt(1, 0), tough);
    EXPECT_EQ(tough->health().value, 1);
    EXPECT_FALSE(tough->isRemovedFromGrid());
    // The origin stays on the surviving block. Its neighbours at (2, 0) and (3, 0) are gone, which
    // makes the two destroyed blocks.
    EXPECT_EQ(tough->damagedPosition().value, IntVector2(3, 0));
    EXPECT_EQ(g.BoardAt(2, 0), nullptr);
    EXPECT_EQ(g.BoardAt(3, 0), nullptr);
    EXPECT_EQ(g.data->blocksDestroyed, 2);

    // The second, found from (1, 1) right above it: it ripples from (3, 0) all the same.
    g.Drop(second, {1, 1});
    ASSERT_TRUE(g.StepUntilCleared());
    g.game.Step();
    GameEntity* removal = nullptr;
    // Three removals are pending after this health check, so the right one is found by its target.
    for (GameEntity* command : g.context().GetEntities(GameMatcher::RemoveBlockCommand())) {
        if (command->removeBlockCommand().entity.Get() == tough) {
            removal = command;
        }
    }
    ASSERT_NE(removal, nullptr);
    // From (3, 0) to (1, 0) is two cells, 2 * 0.05 s = 0.1 s. Measured from (1, 1) it would be one
    // cell and 0.05 s.
    EXPECT_EQ(removal->executeTimer().value, 0.1f);
    EXPECT_EQ(g.BoardAt(1, 0), nullptr);
    EXPECT_EQ(tough->health().value, 0);
    g.game.Step(30);
    EXPECT_EQ(g.data->blocksDestroyed, 5);
    EXPECT_EQ(g.data->groupsDestroyed, 2);
    // Each drop gives its placed blocks and then 3 for the group. The first group scores in full
    // although one of its blocks survived.
    EXPECT_THAT(g.changes, ElementsAre(1, 3, 2, 3));
    EXPECT_THAT(g.Errors(), IsEmpty());
}

TEST(ScoreTest, TheBestIsRaisedWithTheScoreAndTheCueComesOnceAboveAnEarlierBest) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> best;
        std::int64_t start;
        bool scorable;
        bool alreadyHighscore;
        std::vector<int> changes;
        std::int64_t score;
        std::int64_t bestAfter;
        bool highscore;
        int cues;
    };
    // In the first case 118 + 1 = 119 stays below 120, then 124 passes it with the cue, and 129
    // raises the best again silently. Equalling the best is not enough. With a best of 0 or none,
    // the score becomes the best and the flag is set, but no cue plays.
    const std::vector<Case> cases{
        {"passing a best of 120", 120, 118, true, false, {1, 5, 5}, 129, 129, true, 1},
        {"passing a best of 0", 0, 0, true, false, {5, 5}, 10, 10, true, 0},
        {"no best yet", std::nullopt, 0, true, false, {5}, 5, 5, true, 0},
        {"below the best", 120, 100, true, false, {5}, 105, 120, false, 0},
        {"reaching the best only", 120, 115, true, false, {5}, 120, 120, false, 0},
        {"already past it in this game", 120, 121, true, true, {5}, 126, 126, true, 0},
        {"not scorable", 120, 118, false, false, {5}, 118, 120, false, 0},
        {"a change of 0", 120, 118, true, false, {0}, 118, 120, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropGame g;
        ASSERT_TRUE(g.Start());
        g.Piece("piece_1", 0, {1});  // no refill
        g.Begin();
        PlayerContext& player = g.game.contexts().player();
        ASSERT_TRUE(player.hasLevelScores()) << "the profile has its best scores";
        LevelScoreMap bests;
        // Without a best the map stays empty, which is a different state from an entry of 0.
        if (c.best) {
            bests[Constants::Game::DEFAULT_LEVEL] = *c.best;
        }
        player.ReplaceLevelScores(bests);
        g.session->ReplaceScore(c.start);
        g.session->isScorable(c.scorable);
        if (!c.scorable) {
            // A command still pending keeps the move check from making the session scorable.
            g.context().CreateEntity()->AddExecuteTimer(100.0f);
        }
        g.data->isHighscore = c.alreadyHighscore;
        // One frame per change, so each command is judged against the score and best left by the
        // one before.
        for (const int change : c.changes) {
            g.context().CreateEntity()->AddChangeScoreCommand(change);
            g.game.Step();
        }
        EXPECT_EQ(g.Score(), c.score);
        // The score is held both in the session's component and in its data record, and the two
        // must agree.
        EXPECT_EQ(g.data->score, c.score);
        EXPECT_EQ(PlayerUtils::GetHiScore(), c.bestAfter);
        EXPECT_EQ(g.data->isHighscore, c.highscore);
        EXPECT_EQ(Count(g.audio->effects, Constants::Audio::HISCORE), c.cues);
        const std::vector<std::int32_t> haptics = g.Haptics();
        // Builds a list of `cues` equal entries, so a case without a cue expects no haptic at all.
        EXPECT_EQ(haptics, std::vector<std::int32_t>(static_cast<std::size_t>(c.cues),
                                                     static_cast<std::int32_t>(HapticType::Failure)));
        // Commands are consumed in every case, including the one where the session is not scorable
        // and the score stays put.
        EXPECT_EQ(g.context().GetGroup(GameMatcher::ChangeScoreCommand()).count(), 0);
        EXPECT_THAT(g.Errors(), IsEmpty());
    }
}

// The session is removed only after Begin, so the systems are running when the command arrives. It
// must still be consumed, or it would wait and score in a later session.
TEST(ScoreTest, AChangeWithoutASessionIsConsumedWithoutEffect) {
    DropGame g;
    ASSERT_TRUE(g.Start());
    g.Piece("piece_1", 0, {1});  // no refill
    g.Begin();
    g.context().RemoveGameSession();
    g.context().CreateEntity()->AddChangeScoreCommand(7);
    g.game.Step();
    EXPECT_EQ(g.context().GetGroup(GameMatcher::ChangeScoreCommand()).count(), 0);
    // The 7 points must not reach the player's best either.
    EXPECT_EQ(PlayerUtils::GetHiScore(), 0);
    EXPECT_THAT(g.Errors(), IsEmpty());
}

}  // namespace
