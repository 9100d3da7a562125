// Whole drops played through the game's own input, from a touch on a tray piece to the board
// check that follows the clearing: the score of the placement and of the groups, the ripple's
// timing, the refill of an emptied tray, game over on a crafted board, the level saved after a
// drop and resumed by a relaunch. A seeded random-play soak checks the board's invariants after
// every frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/menus/FailedPopup.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/Systems/Player/PlayerTestSupport.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/PlayedGame.h"

namespace {

using GameTestSupport::GameHarness;
using GameTestSupport::PlayedGame;
using GameTestSupport::WorldOf;
using ::testing::Contains;
using ::testing::ElementsAre;

// The groups of three or more edge-connected blocks of one colour that contain the given cells,
// each counted once, as the clearing finds them: the drop's points and the number of groups.
struct GroupScore {
    std::int64_t points = 0;
    int groups = 0;
};

GroupScore ScoreOfGroups(const Array2D<GameEntityRef>& grid, const std::vector<IntVector2>& placed) {
    std::set<std::pair<int, int>> seen;
    int sum = 0;
    int groups = 0;
    for (const IntVector2& start : placed) {
        if (seen.count({start.x(), start.y()}) || !grid(start.x(), start.y())) {
            continue;
        }
        const int colour = grid(start.x(), start.y())->blockColor().index;
        std::vector<IntVector2> group{start};
        std::set<std::pair<int, int>> inGroup{{start.x(), start.y()}};
        for (std::size_t i = 0; i < group.size(); ++i) {
            const IntVector2 c = group[i];
            const int dx[] = {-1, 0, 0, 1};
            const int dy[] = {0, -1, 1, 0};
            for (int k = 0; k < 4; ++k) {
                const int x = c.x() + dx[k];
                const int y = c.y() + dy[k];
                if (x < 0 || y < 0 || x >= grid.width() || y >= grid.height() || inGroup.count({x, y})) {
                    continue;
                }
                const GameEntity* b = grid(x, y).Get();
                if (b && b->hasBlockColor() && b->blockColor().index == colour) {
                    inGroup.insert({x, y});
                    group.emplace_back(x, y);
                }
            }
        }
        if (group.size() < 3) {
            continue;
        }
        seen.insert(inGroup.begin(), inGroup.end());
        sum += 3 * static_cast<int>(group.size()) - 6;
        ++groups;
    }
    return {static_cast<std::int64_t>(sum) * groups, groups};
}

// A placed piece scores its blocks; the groups it touches score 3n - 6 each, times their number.
TEST(MovePlayTest, DropScoresPlacementAndGroups) {
    struct Case {
        const char* name;
        std::vector<std::pair<IntVector2, int>> board;  // blocks already there
        std::string piece;
        std::vector<int> colours;
        IntVector2 cell;  // where the piece's first block goes
        std::int64_t groupPoints;
    };
    const std::vector<Case> cases = {
        {"no group", {}, "piece_1", {1}, {4, 4}, 0},
        {"an L of three", {{{5, 4}, 1}, {{5, 5}, 1}}, "piece_1", {1}, {4, 4}, 3},
        {"two groups of 3 and 4",
         {{{2, 4}, 2}, {{1, 4}, 2}, {{5, 4}, 3}, {{6, 4}, 3}, {{7, 4}, 3}},
         "piece_2",
         {2, 3},
         {3, 4},
         (3 + 6) * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayedGame play;
        ASSERT_TRUE(play.Start());
        play.ClearBoard();
        for (const auto& [cell, colour] : c.board) {
            ASSERT_NE(play.PutBlock(cell, colour), nullptr);
        }
        play.SetTray({{c.piece, c.colours}, {"piece_square_9", {0}}, {"piece_square_9", {0}}});
        ASSERT_TRUE(play.harness.StepUntil([&] { return play.Settled(); }, 60));
        const std::int64_t before = play.score();
        GameEntity* piece = play.Pieces().front();
        const auto blocks = static_cast<std::int64_t>(PlayedGame::Cells(*piece).size());
        ASSERT_TRUE(play.DropAndSettle(*piece, c.cell));
        EXPECT_EQ(play.score() - before, blocks * play.blockScoreValue() + c.groupPoints);
        EXPECT_EQ(play.session().movesCount, 1);
        EXPECT_EQ(play.session().score, play.score());
    }
}

// The blocks of a group leave the board in a ripple from the placed block: 0.05 s per cell of
// distance, the placed block first.
TEST(MovePlayTest, GroupRipplesFromThePlacedBlock) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    play.ClearBoard();
    for (int x = 1; x <= 4; ++x) {
        ASSERT_NE(play.PutBlock({x, 4}, 1), nullptr);
    }
    play.SetTray({{"piece_1", {1}}, {"piece_square_9", {0}}, {"piece_square_9", {0}}});
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.Settled(); }, 60));
    std::map<int, Ecs::EntityRef<GameEntity>> row;
    for (int x = 1; x <= 4; ++x) {
        row[x] = play.BlockAt({x, 4});
    }
    play.Drag(*play.Pieces().front(), {5, 4});
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.BlockAt({5, 4}) != nullptr; }, 10));
    row[5] = play.BlockAt({5, 4});
    ASSERT_TRUE(row[5]) << "the piece was not placed";
    std::map<int, std::int64_t> removedAt;
    for (int frame = 0; frame < 120 && removedAt.size() < row.size(); ++frame) {
        for (auto& [x, ref] : row) {
            if (!removedAt.count(x) && (!ref || ref->isRemovedFromGrid())) {
                removedAt[x] = play.harness.frame();
            }
        }
        play.harness.Step();
    }
    ASSERT_EQ(removedAt.size(), 5u);
    std::vector<std::int64_t> lag;
    for (int x = 4; x >= 1; --x) {
        lag.push_back(removedAt[x] - removedAt[5]);
    }
    // The placed block's removal (no delay) runs in the frame after the health check; one of
    // d x 0.05 s runs once that time has counted down in steps of 1/60 s in single precision:
    // 3, 7, 10 and 13 frames after the check (0.1 s needs a seventh step by a rounding unit).
    EXPECT_THAT(lag, ElementsAre(2, 6, 9, 12));
}

// The last piece of the tray placed, the tray is refilled with three new pieces.
TEST(MovePlayTest, EmptiedTrayIsRefilled) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    play.ClearBoard();
    play.SetTray({{"piece_1", {1}}, {"piece_1", {2}}, {"piece_1", {3}}});
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.Settled(); }, 60));
    const std::vector<IntVector2> cells = {{0, 0}, {4, 4}, {8, 8}};
    for (const IntVector2& cell : cells) {
        ASSERT_FALSE(play.Pieces().empty());
        ASSERT_TRUE(play.DropAndSettle(*play.Pieces().front(), cell));
    }
    EXPECT_EQ(play.Pieces().size(), 3u);
    EXPECT_EQ(play.session().movesCount, 3);
    for (const IntVector2& cell : cells) {
        EXPECT_NE(play.BlockAt(cell), nullptr);
    }
}

// A drop that leaves no room for the pieces left ends the game: the game-over popup, the sound,
// the end event and no saved level.
TEST(MovePlayTest, CraftedBoardEndsTheGame) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    play.ClearBoard();
    const auto& grid = play.board().grid().array;
    for (int x = 0; x < grid.width(); ++x) {
        for (int y = 0; y < grid.height(); ++y) {
            if ((x != 0 || y != 0) && play.TileAt({x, y})) {
                // Four colours in a 2 x 2 pattern: no two neighbours match, so nothing clears.
                ASSERT_NE(play.PutBlock({x, y}, x % 2 + 2 * (y % 2) + 1), nullptr);
            }
        }
    }
    play.SetTray({{"piece_1", {1}}, {"piece_square_4", {1}}});
    ASSERT_TRUE(play.harness.StepUntil([&] { return play.Settled(); }, 60));
    ASSERT_TRUE(play.DropAndSettle(*play.Pieces().front(), {0, 0}));
    EXPECT_TRUE(play.session().isGameEnded);
    EXPECT_EQ(play.session().endType, "lose");
    // The player's first scoring game beats the stored best of 0 (without the cue).
    EXPECT_TRUE(play.session().isHighscore);
    EXPECT_THAT(play.harness.SoundsPlayed(), Contains("GameOver-HiScore"));
    EXPECT_TRUE(play.harness.contexts().player().GetEntities(PlayerMatcher::SavedLevel()).empty());
}

// After a drop the level is saved; a relaunch on that save resumes the same board, tray, score
// and counters.
TEST(MovePlayTest, RelaunchResumesTheSavedDrop) {
    struct Snapshot {
        std::vector<std::vector<int>> cells;  // x, y, colour of each board block
        std::vector<std::string> tray;
        std::int64_t score = 0;
        int moves = 0;
        int blocksPlaced = 0;
    };
    auto snapshot = [](PlayedGame& play) {
        Snapshot s;
        const auto& grid = play.board().grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (const GameEntity* b = grid(x, y).Get()) {
                    s.cells.push_back({x, y, b->blockColor().index});
                }
            }
        }
        for (GameEntity* piece : play.Pieces()) {
            s.tray.push_back(piece->piece().pieceId + "@" + std::to_string(piece->gridPosition().value.x()));
        }
        s.score = play.score();
        s.moves = play.session().movesCount;
        s.blocksPlaced = play.session().blocksPlaced;
        return s;
    };
    Snapshot before;
    std::string save;
    {
        PlayedGame first;
        ASSERT_TRUE(first.Start());
        GameEntity* piece = first.Pieces().front();
        const std::optional<IntVector2> cell = first.FirstFit(*piece);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(first.DropAndSettle(*piece, *cell));
        before = snapshot(first);
        ASSERT_EQ(before.moves, 1);
        GameServices::DataProvider()->SaveGame();
        save = first.harness.db().GetString("savegame", "");
    }
    ASSERT_FALSE(save.empty());
    PlayedGame second;
    PlayerTest::StoreSaveBeforeBoot(save);
    ASSERT_TRUE(second.harness.BootAndStart());
    ASSERT_TRUE(second.harness.StepUntil([&] { return second.Ready(); }, 60))
        << "the saved level did not resume";
    const Snapshot after = snapshot(second);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.tray, before.tray);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.moves, before.moves);
    EXPECT_EQ(after.blocksPlaced, before.blocksPlaced);
    EXPECT_EQ(second.session().score, before.score);
}

// Counts every object under the roots, inactive ones included.
std::size_t CountObjects() {
    std::size_t n = 0;
    std::vector<Engine::Transform*> stack;
    for (Engine::GameObject* root : Engine::Scene::GetRootGameObjects()) {
        stack.push_back(root->transform());
    }
    while (!stack.empty()) {
        Engine::Transform* t = stack.back();
        stack.pop_back();
        ++n;
        for (int i = 0; i < t->childCount(); ++i) {
            stack.push_back(t->GetChild(i));
        }
    }
    return n;
}

// Seeded random play: picks anywhere (mostly on tray pieces), drags over a few frames, drops on
// and off the board, picks a piece again while it flies back, restarts at each game over. After
// every frame the board's cells and blocks agree, no block sits in two cells, entities and
// objects stay bounded, no error was logged, and the score is the placements' points plus the
// groups' points counted from the board when each clearing pass ends.
void Soak(std::uint32_t seed, int drops) {
    PlayedGame play;
    ASSERT_TRUE(play.Start());
    // Start-up's own lines (services without their back ends here).
    play.harness.log().Clear();
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

    std::int64_t expected = 0;
    int blocksPlacedSeen = 0;
    const std::optional<std::string> listener =
        Corvane::Framework::Core::EventSystem::EventDispatcher::AddEventListener(
            "turn_completed",
            [&](const std::string&, Corvane::Framework::Core::EventSystem::EventPayload&) {
                // The groups of this pass are the blocks that carry the cell they were found from.
                std::map<std::pair<int, int>, int> sizes;
                for (GameEntity* e : play.game().GetEntities(GameMatcher::DamagedPosition())) {
                    if (!e->isRemovedFromGrid() && !e->isDestroyed()) {
                        ++sizes[{e->damagedPosition().value.x(), e->damagedPosition().value.y()}];
                    }
                }
                std::vector<IntVector2> origins;
                for (const auto& [cell, n] : sizes) {
                    origins.emplace_back(cell.first, cell.second);
                }
                const GroupScore score = ScoreOfGroups(play.board().grid().array, origins);
                EXPECT_EQ(score.groups, static_cast<int>(sizes.size())) << "a marked group is not a group";
                expected += score.points;
            },
            false);
    auto check = [&](int drop) {
        GameContext& game = play.game();
        if (game.boardEntity() == nullptr) {
            return;
        }
        GameEntity& board = play.board();
        const auto& grid = board.grid().array;
        std::set<const GameEntity*> seen;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                const GameEntity* b = grid(x, y).Get();
                if (b == nullptr) {
                    continue;
                }
                ASSERT_TRUE(seen.insert(b).second) << "drop " << drop << ": a block in two cells";
                ASSERT_TRUE(b->hasParentGrid() && b->parentGrid().value.Get() == &board)
                    << "drop " << drop << ": cell " << x << "," << y;
                ASSERT_TRUE(b->hasGridPosition() && b->gridPosition().value == IntVector2(x, y))
                    << "drop " << drop << ": cell " << x << "," << y;
            }
        }
        ASSERT_LT(game.count(), 600u) << "drop " << drop;
        ASSERT_LT(CountObjects(), 2000u) << "drop " << drop;
        if (game.hasGameSession()) {
            const int placed = play.session().blocksPlaced;
            expected += static_cast<std::int64_t>(placed - blocksPlacedSeen) * play.blockScoreValue();
            blocksPlacedSeen = placed;
            if (game.GetEntities(GameMatcher::ChangeScoreCommand()).empty()) {
                ASSERT_EQ(play.score(), expected) << "drop " << drop;
            }
        }
    };

    int moves = 0;
    int games = 1;
    for (int drop = 0; drop < drops && !::testing::Test::HasFatalFailure(); ++drop) {
        if (play.game().hasGameSession() && play.session().isGameEnded) {
            moves += play.session().movesCount;
            ++games;
            // The player taps the game-over popup's retry.
            Corvane::MenuSystem::MenuManager* menus = play.harness.main().menuManager();
            ASSERT_TRUE(play.harness.StepUntil(
                [&] { return dynamic_cast<Corvane::MenuSystem::FailedPopup*>(menus->GetPresentingPopup()); },
                60));
            static_cast<Corvane::MenuSystem::FailedPopup*>(menus->GetPresentingPopup())
                ->retryButton->onClick()
                .Invoke();
            expected = 0;
            blocksPlacedSeen = 0;
            ASSERT_TRUE(
                play.harness.StepUntil([&] { return play.Ready() && !play.session().isGameEnded; }, 120))
                << "ready " << play.Ready() << ", popup "
                << (menus->GetPresentingPopup() ? typeid(*menus->GetPresentingPopup()).name() : "none")
                << ", menu "
                << (menus->GetPresentingMenu() ? typeid(*menus->GetPresentingMenu()).name() : "none");
        }
        if (Corvane::MenuSystem::MenuManager* menus = play.harness.main().menuManager();
            menus && menus->GetPresentingPopup() &&
            !(play.game().hasGameSession() && play.session().isGameEnded)) {
            // A touch opened the pause menu (or a popup from it): the player closes it again.
            for (const char* popup :
                 {Menus::CreditsMenu, Menus::SettingsMenu, Menus::PauseMenu, Menus::RateUsPopup,
                  Menus::ClearColorRewardedPopup, Menus::GenericPopup}) {
                if (menus->GetPresentingPopup()) {
                    menus->Close(popup);
                }
            }
            ASSERT_TRUE(play.harness.StepUntil([&] { return menus->GetPresentingPopup() == nullptr; }, 120))
                << typeid(*menus->GetPresentingPopup()).name() << " stays open at drop " << drop;
        }
        if (play.game().boardEntity() == nullptr) {
            // A touch landed on the game-over popup's close (or the pause button's way home): back
            // at the main menu, the player starts a new game.
            if (play.game().hasGameSession()) {
                moves += play.session().movesCount;
            }
            ++games;
            ASSERT_TRUE(play.harness.PlayFromMainMenu());
            expected = 0;
            blocksPlacedSeen = 0;
            ASSERT_TRUE(
                play.harness.StepUntil([&] { return play.Ready() && !play.session().isGameEnded; }, 120));
        }
        auto stepAll = [&] {
            while (!play.harness.touch().done()) {
                play.harness.Step();
                check(drop);
            }
        };
        std::vector<GameEntity*> pieces = play.Pieces();
        Engine::Vector3 start(uniform(-6.0f, 6.0f), uniform(-10.0f, 10.0f), 0.0f);
        Engine::Vector3 target(uniform(-6.0f, 6.0f), uniform(-10.0f, 10.0f), 0.0f);
        GameEntity* aimed = nullptr;
        if (!pieces.empty() && chance(85)) {
            aimed = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            start = WorldOf(*aimed);
        }
        std::vector<IntVector2> fits;
        if (aimed && chance(60)) {
            const auto& grid = play.board().grid().array;
            for (int x = 0; x < grid.width(); ++x) {
                for (int y = 0; y < grid.height(); ++y) {
                    if (play.Fits(*aimed, {x, y})) {
                        fits.emplace_back(x, y);
                    }
                }
            }
        }
        if (!fits.empty()) {
            // Aimed: picked, held a moment (the held piece sits at the finger plus its shift), then
            // carried so that its first block lies over a cell where it fits.
            const IntVector2 cell =
                fits[std::uniform_int_distribution<std::size_t>(0, fits.size() - 1)(random)];
            play.harness.touch().DownAtWorld(start).Hold(2);
            stepAll();
            if (play.game().selectedEntity() == aimed && play.TileAt(cell)) {
                const IntVector2 first = PlayedGame::Cells(*aimed).front();
                const Engine::Vector3 shift = WorldOf(*aimed) - start;
                target = WorldOf(*play.TileAt(cell)) - shift -
                         aimed->grid().array(first.x(), first.y())->position().value;
            }
        } else {
            if (chance(80)) {
                const auto& grid = play.board().grid().array;
                GameEntity* tile =
                    play.TileAt({std::uniform_int_distribution<int>(0, grid.width() - 1)(random),
                                 std::uniform_int_distribution<int>(0, grid.height() - 1)(random)});
                if (tile) {
                    target = WorldOf(*tile) - Engine::Vector3(0.25f, 2.0f, 0.0f);
                }
            }
            play.harness.touch().DownAtWorld(start);
        }
        const int frames = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 1; i <= frames; ++i) {
            play.harness.touch().MoveToWorld(start + (target - start) * (static_cast<float>(i) / frames));
        }
        play.harness.touch().Up();
        if (chance(10)) {
            // Picked again while it flies back (or in the frame of its release).
            play.harness.touch()
                .Hold(std::uniform_int_distribution<int>(0, 3)(random))
                .DownAtWorld(target)
                .Up();
        }
        const int idle = std::uniform_int_distribution<int>(0, 12)(random);
        stepAll();
        for (int i = 0; i < idle; ++i) {
            play.harness.Step();
            check(drop);
        }
    }
    Corvane::Framework::Core::EventSystem::EventDispatcher::RemoveEventListener("turn_completed", *listener);
    if (play.game().hasGameSession()) {
        moves += play.session().movesCount;
    }
    ::testing::Test::RecordProperty("moves", moves);
    ::testing::Test::RecordProperty("games", games);
    // The random play really plays: most drops aimed at the board land, and games end.
    EXPECT_GT(moves, drops / 4) << games << " games";
    EXPECT_GT(games, drops / 200) << moves << " moves";
    EXPECT_THAT(play.harness.log().Lines(Engine::LogType::Error), ::testing::IsEmpty());
    EXPECT_THAT(play.harness.log().Lines(Engine::LogType::Exception), ::testing::IsEmpty());
}

TEST(MoveSoakTest, RandomPlayKeepsTheBoardWhole) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    Soak(20261228, 1000);
#else
    Soak(20261228, 10000);
#endif
}

}  // namespace
