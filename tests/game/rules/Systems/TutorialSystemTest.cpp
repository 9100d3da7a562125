// The tutorial game's rules over the running game: slot order, the tile restriction of a held
// piece, the frame in which the views' colliders follow, and the completion.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics/Physics2D.h"
#include "engine/Transform.h"
#include "game/rules/Systems/TutorialSystem.h"
#include "game/view/PieceViewController.h"
#include "game/view/TileViewController.h"
#include "tests/game/rules/Systems/CraftedGame.h"

namespace {

using CraftedGame::RunningGame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

template <class T>
T* ControllerOf(GameEntity* entity) {
    return entity != nullptr && entity->hasView() ? entity->view().controller.As<T>() : nullptr;
}

// Whether a point query at the view's world position hits the view's own collider: what the pick
// and the placement check would find there.
template <class T>
bool Hit(GameEntity* entity) {
    T* view = ControllerOf<T>(entity);
    if (view == nullptr || view->collider() == nullptr) {
        return false;
    }
    const Vector3 p = view->transform()->position();
    for (Engine::Collider2D* c : Engine::Physics2D::OverlapPointAll(Engine::Vector2(p.x, p.y))) {
        if (c == view->collider()) {
            return true;
        }
    }
    return false;
}

// The tutorial tray and its prescribed cells (Data/TutorialConfig): a line of three at (1, 0),
// a pair at (3, 4), a corner at (6, 6).
const std::vector<IntVector2> kSlot0Cells{{1, 0}, {2, 0}, {3, 0}};

class TutorialGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start(true));
        ASSERT_TRUE(game.game().isTutorialEnabled());
        system = game.FindSystem<TutorialSystem>();
        ASSERT_NE(system, nullptr);
    }

    GameEntity* Slot(int i) { return game.tray()->grid().array(i, 0).Get(); }
    std::vector<GameEntity*> Tiles() {
        std::vector<GameEntity*> tiles;
        const auto& all = game.board()->bePlaced().tiles;
        for (int x = 0; x < all.width(); ++x) {
            for (int y = 0; y < all.height(); ++y) {
                tiles.push_back(all(x, y).Get());
            }
        }
        return tiles;
    }
    // The cells of the tiles that have Collide, of those whose views' colliders are on, and of
    // those a point query finds.
    std::vector<IntVector2> CollideCells() {
        std::vector<IntVector2> cells;
        for (GameEntity* tile : Tiles()) {
            if (tile->canCollide()) {
                cells.push_back(tile->gridPosition().value);
            }
        }
        return cells;
    }
    std::vector<IntVector2> ColliderCells() {
        std::vector<IntVector2> cells;
        for (GameEntity* tile : Tiles()) {
            if (ControllerOf<TileViewController>(tile)->collider()->enabled()) {
                cells.push_back(tile->gridPosition().value);
            }
        }
        return cells;
    }
    std::vector<IntVector2> HitCells() {
        std::vector<IntVector2> cells;
        for (GameEntity* tile : Tiles()) {
            if (Hit<TileViewController>(tile)) {
                cells.push_back(tile->gridPosition().value);
            }
        }
        return cells;
    }
    std::vector<IntVector2> AllCells() {
        std::vector<IntVector2> cells;
        for (GameEntity* tile : Tiles()) {
            cells.push_back(tile->gridPosition().value);
        }
        return cells;
    }

    RunningGame game;
    TutorialSystem* system = nullptr;
};

TEST_F(TutorialGame, OnlyThePieceOfSlotMovesCountCanBePicked) {
    for (const int moves : {0, 1, 2}) {
        SCOPED_TRACE(moves);
        game.session().movesCount = moves;
        game.harness.Step();
        for (int i = 0; i < 3; ++i) {
            GameEntity* piece = Slot(i);
            ASSERT_NE(piece, nullptr);
            auto* view = ControllerOf<PieceViewController>(piece);
            ASSERT_NE(view, nullptr);
            const bool pickable = i == moves;
            EXPECT_EQ(piece->canCollide(), pickable) << "slot " << i;
            EXPECT_EQ(view->collider()->enabled(), pickable) << "slot " << i;
            EXPECT_EQ(Hit<PieceViewController>(piece), pickable) << "slot " << i;
            EXPECT_EQ(view->blockerSprite()->gameObject()->activeSelf(), !pickable) << "the veil, slot " << i;
        }
        EXPECT_TRUE(game.game().isTutorialEnabled());
    }
    EXPECT_FALSE(game.harness.db().GetBool("isTutorialCompleted", false));
}

TEST_F(TutorialGame, AHeldPieceLeavesOnlyItsCellsActiveAndTheViewsFollowAtTheEndOfEachFrame) {
    ASSERT_THAT(ColliderCells(), UnorderedElementsAreArray(AllCells()));
    ASSERT_EQ(system->GetTilePositions(*Slot(0)), kSlot0Cells);
    EXPECT_THAT(system->GetTilePositions(*Slot(1)), ElementsAre(IntVector2(3, 4), IntVector2(4, 4)));
    EXPECT_THAT(system->GetTilePositions(*Slot(2)),
                ElementsAre(IntVector2(6, 6), IntVector2(6, 7), IntVector2(7, 6)));

    // While the systems switch the tiles off their views keep their colliders: each tile that
    // loses Collide is still found by a point query at that moment.
    Ecs::Group& off =
        game.game()
            .GetGroup(GameMatcher::AllOf({GameMatcher::Tile()}).NoneOf({GameMatcher::Collide()}))
            .group();
    int switchedOff = 0;
    int stillHit = 0;
    const Ecs::HandlerId offId =
        off.OnEntityAdded.Add([&](Ecs::Group&, Ecs::Entity& e, int, Ecs::IComponent*) {
            ++switchedOff;
            stillHit += Hit<TileViewController>(static_cast<GameEntity*>(&e)) ? 1 : 0;
        });

    // Picked up in this frame (as the input-down system does, before the tutorial rules run).
    Slot(0)->isSelected(true);
    game.harness.Step();
    EXPECT_EQ(switchedOff, 97);
    EXPECT_EQ(stillHit, 97) << "the colliders change only when the event systems deliver";
    EXPECT_TRUE(system->isTilesDisabled());
    EXPECT_THAT(CollideCells(), UnorderedElementsAreArray(kSlot0Cells));
    EXPECT_THAT(ColliderCells(), UnorderedElementsAreArray(kSlot0Cells));
    EXPECT_THAT(HitCells(), UnorderedElementsAreArray(kSlot0Cells));

    // Held on: the same every frame.
    game.harness.Step(3);
    EXPECT_EQ(switchedOff, 97);
    EXPECT_THAT(ColliderCells(), UnorderedElementsAreArray(kSlot0Cells));
    (void)off.OnEntityAdded.Remove(offId);  // added once above

    // Released (the input-up system clears Selected at the end of the input systems). In the next
    // frame every tile gets Collide back before the placement check, yet while that frame runs a
    // point query still finds only the prescribed tiles.
    Ecs::Group& on =
        game.game().GetGroup(GameMatcher::AllOf({GameMatcher::Tile(), GameMatcher::Collide()})).group();
    std::vector<IntVector2> foundWhenAllBack;
    const Ecs::HandlerId onId = on.OnEntityAdded.Add([&](Ecs::Group& g, Ecs::Entity&, int, Ecs::IComponent*) {
        if (g.count() == 100) {
            foundWhenAllBack = HitCells();
        }
    });
    Slot(0)->isSelected(false);
    game.harness.Step();
    (void)on.OnEntityAdded.Remove(onId);  // added once above
    EXPECT_THAT(foundWhenAllBack, UnorderedElementsAreArray(kSlot0Cells));
    EXPECT_FALSE(system->isTilesDisabled());
    EXPECT_THAT(CollideCells(), UnorderedElementsAreArray(AllCells()));
    EXPECT_THAT(ColliderCells(), UnorderedElementsAreArray(AllCells()))
        << "all back at the end of that frame";
    EXPECT_THAT(HitCells(), UnorderedElementsAreArray(AllCells()));
    EXPECT_TRUE(Slot(0)->canCollide()) << "slot order is unchanged";
    EXPECT_FALSE(Slot(1)->canCollide());
}

TEST_F(TutorialGame, TheThirdPlacementCompletesTheTutorialAndTheGameGoesOnAsAnOrdinaryOne) {
    game.session().movesCount = 2;
    game.harness.Step();
    ASSERT_TRUE(Slot(2)->canCollide());
    ASSERT_FALSE(Slot(0)->canCollide());

    game.session().movesCount = 3;
    game.harness.Step();
    EXPECT_FALSE(game.game().isTutorialEnabled());
    EXPECT_TRUE(game.harness.db().GetBool("isTutorialCompleted", false));
    EXPECT_FALSE(Slot(0)->canCollide()) << "the pieces keep their last state";
    EXPECT_TRUE(Slot(2)->canCollide());

    // From now on nothing is restricted: holding a piece leaves every tile on.
    Slot(2)->isSelected(true);
    game.harness.Step(2);
    EXPECT_THAT(ColliderCells(), UnorderedElementsAreArray(AllCells()));
    EXPECT_FALSE(system->isTilesDisabled());
}

TEST(TutorialSystemTest, AnOrdinaryGameIsLeftAlone) {
    RunningGame game;
    ASSERT_TRUE(game.Start());
    ASSERT_FALSE(game.game().isTutorialEnabled());
    game.tray()->grid().array(1, 0)->isSelected(true);
    game.harness.Step(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(game.tray()->grid().array(i, 0)->canCollide()) << "slot " << i;
    }
    int off = 0;
    const auto& tiles = game.board()->bePlaced().tiles;
    for (int x = 0; x < tiles.width(); ++x) {
        for (int y = 0; y < tiles.height(); ++y) {
            off += tiles(x, y)->canCollide() ? 0 : 1;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_FALSE(game.harness.db().GetBool("isTutorialCompleted", false));
}

}  // namespace
