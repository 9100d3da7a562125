/*
 * Runs the started game and checks what its frames do to the views of entities: making them from
 * templates, moving and reparenting them, passing on collide, selection and theme changes, and
 * giving them back to a pool. Tests create or change entities through the factory or the context
 * and then call game.Step(), since the effect on views comes with the frame and not with the
 * change itself. The fixture finds an entity's view and controller, and separates errors logged by
 * a test from those of start-up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityLink.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/view/ColoredTileViewController.h"
#include "game/view/NormalBlockViewController.h"
#include "game/view/ObjectPool.h"
#include "game/view/PieceViewController.h"
#include "tests/game/rules/BoardTestSupport.h"
#include "tests/game/support/GameHarness.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tolerance for transform values, which pick up small float errors when they pass through parent
// scales, world positions or Euler angles.
constexpr float kEps = 1e-4f;

void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// The whole game started, with the factory over its contexts: what a frame does to views is what
// the game's own frame loop does.
class ViewControllerTest : public GameTestSupport::GameTest {
protected:
    // A fatal failure here makes gtest skip the test body, so tests can rely on a started game and
    // a present theme. The error count is taken last, after the first frame, so that errors of
    // that frame count as start-up too.
    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
        ASSERT_TRUE(game.contexts().player().hasTheme());
        startErrors_ = game.log().Lines(Engine::LogType::Error).size();
    }

    EntityService& factory() { return EntityService::singleton(); }
    GameContext& context() { return game.contexts().game(); }
    // Gives nullptr for a null entity, for one without a view component, and for one whose
    // controller reference no longer leads anywhere, so tests can check the result without looking
    // at each step.
    static Engine::GameObject* ViewOf(GameEntity* entity) {
        if (!entity || !entity->hasView() || !entity->view().controller.Get()) {
            return nullptr;
        }
        return entity->view().controller.Get()->gameObject();
    }
    // Asks for the controller as T. Tests use a non-null result as proof of the controller's kind,
    // and can ask for a base type as well as the exact one.
    template <class T>
    static T* ControllerOf(GameEntity* entity) {
        return entity && entity->hasView() ? entity->view().controller.As<T>() : nullptr;
    }
    static std::shared_ptr<const ThemeData> Theme() {
        return GameServices::ThemeData()->GetCurrentThemeData();
    }
    // The blocks in the piece's grid.
    static std::vector<GameEntity*> BlocksOf(GameEntity* piece) {
        std::vector<GameEntity*> blocks;
        const auto& grid = piece->grid().array;
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                // Empty cells are skipped, so the result holds just the blocks, row by row, and
                // can be shorter than width times height.
                if (GameEntity* block = grid(x, y).Get()) {
                    blocks.push_back(block);
                }
            }
        }
        return blocks;
    }
    // The error lines since the game started (start-up reports services this build has no use for).
    std::vector<std::string> Errors() {
        // Drops the first startErrors_ lines: with 2 at start-up and 3 now, only the third is
        // returned. This needs a log that only grows, so a test must not clear it before calling
        // this.
        std::vector<std::string> lines = game.log().Lines(Engine::LogType::Error);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(startErrors_));
        return lines;
    }
    // Adds up the lengths of the listener lists instead of counting entities, since one entity can
    // carry several listeners. Entities whose list is unset add nothing.
    static std::size_t ThemeListeners(PlayerContext& player) {
        std::size_t n = 0;
        for (PlayerEntity* e : player.GetEntities()) {
            if (e->hasThemeListener() && e->themeListener().value) {
                n += e->themeListener().value->size();
            }
        }
        return n;
    }

private:
    // Number of error lines logged when SetUp ended.
    std::size_t startErrors_ = 0;
};

TEST_F(ViewControllerTest, EachEntityWithATemplateGetsALinkedViewThatFollowsIt) {
    GameEntity* board = factory().CreateBoard({3, 3}, nullptr);
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece =
        factory().CreatePiece(ConfigManager::GetConfigEntity("piece_1"), tray, {1, 0}, {4}, 0);
    GameEntity* block = factory().CreateBlock(board, "normal_block", {1, 1}, 2);
    ASSERT_TRUE(board && tray && piece && block);
    // The tiles come with the board: no call here makes them, and cell (2, 1) of the 3 by 3 board
    // is already filled before the first frame.
    GameEntity* tile = board->bePlaced().tiles(2, 1).Get();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(board->hasView()) << "views are made by the frame";

    game.Step();
    Engine::GameObject* container = game.FindObject("GameContainer");
    ASSERT_NE(container, nullptr);
    Engine::GameObject* boardView = ViewOf(board);
    Engine::GameObject* tileView = ViewOf(tile);
    Engine::GameObject* pieceView = ViewOf(piece);
    Engine::GameObject* blockView = ViewOf(block);
    ASSERT_TRUE(boardView && tileView && pieceView && blockView);
    // Checks the way back from view to entity, which has to agree with the way from entity to view
    // that ViewOf takes.
    for (GameEntity* e : {board, tile, piece, block}) {
        EXPECT_EQ(EntityLink::GetEntity(*ViewOf(e)), e);
        EXPECT_TRUE(ViewOf(e)->activeInHierarchy());
    }
    EXPECT_NE(ControllerOf<GameElementViewController>(board), nullptr);
    EXPECT_NE(ControllerOf<ColoredTileViewController>(tile), nullptr);
    EXPECT_NE(ControllerOf<PieceViewController>(piece), nullptr);
    EXPECT_NE(ControllerOf<NormalBlockViewController>(block), nullptr);
    EXPECT_EQ(ControllerOf<GameElementViewController>(block)->gameEntity(), block);

    // Grids hold their children's views; positions are local to them.
    EXPECT_EQ(boardView->transform()->parent(), container->transform());
    EXPECT_EQ(tileView->transform()->parent(), boardView->transform());
    EXPECT_EQ(blockView->transform()->parent(), boardView->transform());
    EXPECT_EQ(pieceView->transform()->parent(), ViewOf(tray)->transform());
    ExpectNear(boardView->transform()->localPosition(), board->position().value);
    ExpectNear(tileView->transform()->localPosition(), tile->position().value);
    // The plain sum holds only while neither the container nor the board adds rotation, scale or a
    // further offset.
    ExpectNear(tileView->transform()->position(), board->position().value + tile->position().value);
    ExpectNear(pieceView->transform()->localScale(), piece->scale().value);
    // Without this check an empty grid would let the loop below pass with nothing tested.
    ASSERT_FALSE(BlocksOf(piece).empty());
    for (GameEntity* b : BlocksOf(piece)) {
        ASSERT_NE(ViewOf(b), nullptr);
        EXPECT_EQ(ViewOf(b)->transform()->parent(), pieceView->transform());
    }

    // Colours of the theme; colliders on with the configured size.
    const auto theme = Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(ControllerOf<ColoredTileViewController>(tile)->sprite()->color(), theme->tileColor);
    // Index 2 is the last argument given to CreateBlock above, so it picks the block's colour from
    // the theme's list.
    EXPECT_EQ(ControllerOf<NormalBlockViewController>(block)->sprite()->color(),
              theme->pieceColors.at(2).color);
    auto* tileCollider = ControllerOf<TileViewController>(tile)->collider();
    EXPECT_TRUE(tileCollider->enabled());
    EXPECT_EQ(tileCollider->size(), ConfigManager::GetConfigEntity("tile")->colliderConfig().size);
    auto* pieceController = ControllerOf<PieceViewController>(piece);
    EXPECT_TRUE(pieceController->collider()->enabled());
    // The expected size is read from the "piece" entry, although the piece was made from
    // "piece_1".
    EXPECT_EQ(pieceController->collider()->size(),
              ConfigManager::GetConfigEntity("piece")->colliderConfig().size);
    EXPECT_FALSE(pieceController->blockerSprite()->gameObject()->activeSelf());

    // A move of the entity is copied at the end of the frame.
    block->ReplacePosition(Vector3(7, 8, 0));
    block->ReplaceAngle(Vector3(0, 0, 90));
    // The change is on the entity at once, but the view must still be at its old place until the
    // frame runs.
    EXPECT_NE(blockView->transform()->localPosition(), Vector3(7, 8, 0));
    game.Step();
    ExpectNear(blockView->transform()->localPosition(), Vector3(7, 8, 0));
    ExpectNear(blockView->transform()->localEulerAngles(), Vector3(0, 0, 90));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ViewControllerTest, ListenersAreRegisteredInTheirOrder) {
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece =
        factory().CreatePiece(ConfigManager::GetConfigEntity("piece_1"), tray, {0, 0}, {1}, 0);
    GameEntity* board = factory().CreateBoard({1, 1}, nullptr);
    GameEntity* tile = board->bePlaced().tiles(0, 0).Get();
    GameEntity* block = factory().CreateBlock(board, "normal_block", {0, 0}, 1);
    // Set up before the step, because the listeners are added when the frame makes the views.
    BoardTestSupport::ComponentOrder order(context());
    game.Step();
    // Reduces an entity's recorded components to its listener names, in the order of their first
    // appearance. Later repeats of a name are skipped, so a component recorded twice does not
    // upset the comparison.
    auto listeners = [&](GameEntity* e) {
        std::vector<std::string> names;
        for (const std::string& name : order.Of(e)) {
            if (name.ends_with("Listener") && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
        return names;
    };
    // These eight come first for all four kinds of entity below. The comparisons are between whole
    // vectors, so a changed order fails as well as a missing or additional name.
    const std::vector<std::string> base = {"PositionListener",   "ScaleListener",
                                           "AngleListener",      "DestroyedListener",
                                           "ParentGridListener", "ParentGridRemovedListener",
                                           "ViewParentListener", "ViewParentRemovedListener"};
    // Works on a copy of the base list, so each call starts again from the eight shared names.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    EXPECT_EQ(listeners(board), base);
    EXPECT_EQ(listeners(tile), with({"CollideListener", "CollideRemovedListener"}));
    EXPECT_EQ(listeners(block), with({"RemovedFromGridListener"}));
    EXPECT_EQ(listeners(piece), with({"CollideListener", "CollideRemovedListener", "GameSelectedListener",
                                      "GameSelectedRemovedListener"}));
}

TEST_F(ViewControllerTest, CollidersAndDimmingFollowCollideOnTheDeliveryFrame) {
    GameEntity* board = factory().CreateBoard({2, 2}, nullptr);
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece =
        factory().CreatePiece(ConfigManager::GetConfigEntity("piece_1"), tray, {0, 0}, {1}, 0);
    GameEntity* tile = board->bePlaced().tiles(0, 0).Get();
    game.Step();
    auto* tileView = ControllerOf<ColoredTileViewController>(tile);
    auto* pieceView = ControllerOf<PieceViewController>(piece);
    ASSERT_TRUE(tileView && pieceView);
    const auto theme = Theme();

    // Tile and piece show the same state differently: the tile fades its own sprite to alpha 0.4,
    // while the piece switches on a separate blocker sprite.
    tile->canCollide(false);
    piece->canCollide(false);
    EXPECT_TRUE(tileView->collider()->enabled()) << "nothing changes before the event systems deliver";
    EXPECT_TRUE(pieceView->collider()->enabled());
    game.Step();
    EXPECT_FALSE(tileView->collider()->enabled());
    EXPECT_FLOAT_EQ(tileView->sprite()->color().a, 0.4f);
    EXPECT_FALSE(pieceView->collider()->enabled());
    Engine::GameObject* blocker = pieceView->blockerSprite()->gameObject();
    EXPECT_TRUE(blocker->activeInHierarchy());
    // The expected blocker colour is the theme's background with its alpha replaced by 0.6,
    // whatever alpha the theme gives.
    Engine::Color veil = theme->backgroundColor;
    veil.a = 0.6f;
    EXPECT_EQ(pieceView->blockerSprite()->color(), veil);

    // A theme change while dimmed paints the theme's own tile colour, alpha included.
    PlayerContext& player = game.contexts().player();
    // Takes whichever theme is not current, so the step is a real change with either one as the
    // starting theme.
    const std::string other = player.theme().current == "DarkTheme" ? "LightTheme" : "DarkTheme";
    player.ReplaceTheme(other, player.theme().purchasedThemes);
    game.Step();
    const auto next = GameServices::ThemeData()->GetThemeDataWithId(other);
    EXPECT_EQ(tileView->sprite()->color(), next->tileColor);
    // Unlike the tile, which loses its 0.4 to the new theme colour, the blocker keeps its 0.6 over
    // the new background.
    veil = next->backgroundColor;
    veil.a = 0.6f;
    EXPECT_EQ(pieceView->blockerSprite()->color(), veil);

    tile->canCollide(true);
    piece->canCollide(true);
    game.Step();
    EXPECT_TRUE(tileView->collider()->enabled());
    // The full alpha returns with the collide flag, without another theme change.
    EXPECT_FLOAT_EQ(tileView->sprite()->color().a, 1.0f);
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_TRUE(pieceView->collider()->enabled());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ViewControllerTest, ASelectedPieceDrawsAtOrderThreeAndReturnsToZero) {
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece =
        factory().CreatePiece(ConfigManager::GetConfigEntity("piece_1"), tray, {0, 0}, {1}, 0);
    game.Step();
    auto* view = ControllerOf<PieceViewController>(piece);
    ASSERT_TRUE(view && view->sortingGroup());
    EXPECT_EQ(view->sortingGroup(), ViewOf(piece)->GetComponent<Engine::SortingGroup>());
    // Starts from 7 so that neither expected value can be a leftover. Selecting must set 3
    // outright, and deselecting must set 0 and not bring the 7 back.
    view->sortingGroup()->sortingOrder(7);
    piece->isSelected(true);
    game.Step();
    EXPECT_EQ(view->sortingGroup()->sortingOrder(), 3);
    piece->isSelected(false);
    game.Step();
    EXPECT_EQ(view->sortingGroup()->sortingOrder(), 0);
}

TEST_F(ViewControllerTest, ReparentingKeepsTheWorldPlacement) {
    GameEntity* board = factory().CreateBoard({2, 2}, nullptr);
    GameEntity* tile = board->bePlaced().tiles(1, 1).Get();
    game.Step();
    Engine::GameObject* view = ViewOf(tile);
    // Taken once before any move. Each later parent is compared with this same position, so drift
    // cannot build up unnoticed from one step to the next.
    const Vector3 world = view->transform()->position();

    Engine::GameObject* holder = Engine::Scene::CreateObject("Holder");
    // An offset and a scale of 2 make the local position differ from the world one: a view at
    // world (1, 1) needs local ((1 - 3) / 2, (1 + 4) / 2) = (-1, 2.5) under this holder. Keeping
    // the local values would move it visibly.
    holder->transform()->position(Vector3(3, -4, 0));
    holder->transform()->localScale(Vector3(2, 2, 1));
    tile->AddViewParent(GameObjectRef(holder));
    game.Step();
    EXPECT_EQ(view->transform()->parent(), holder->transform());
    ExpectNear(view->transform()->position(), world);

    // Taking the view parent away leads to the scene root, not back to the board's view. Only the
    // grid change further down returns it there.
    tile->RemoveViewParent();
    game.Step();
    EXPECT_EQ(view->transform()->parent(), nullptr);
    ExpectNear(view->transform()->position(), world);

    // Back under the board's view, then to the scene root when the grid goes.
    tile->ReplaceParentGrid(GameEntityRef(board));
    game.Step();
    EXPECT_EQ(view->transform()->parent(), ViewOf(board)->transform());
    ExpectNear(view->transform()->position(), world);
    tile->RemoveParentGrid();
    game.Step();
    EXPECT_EQ(view->transform()->parent(), nullptr);
    ExpectNear(view->transform()->position(), world);

    // A grid without a view leaves the child where it is.
    GameEntity* bare = context().CreateEntity();
    // Add instead of Replace, since the component was removed just above. The new entity has no
    // prefab and so no view to serve as a parent.
    tile->AddParentGrid(GameEntityRef(bare));
    game.Step();
    EXPECT_EQ(view->transform()->parent(), nullptr);
}

TEST_F(ViewControllerTest, DestroyedEntitiesGiveTheirResetViewsBackToThePool) {
    GameEntity* board = factory().CreateBoard({1, 1}, nullptr);
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece =
        factory().CreatePiece(ConfigManager::GetConfigEntity("piece_1"), tray, {0, 0}, {1}, 0);
    GameEntity* tile = board->bePlaced().tiles(0, 0).Get();
    game.Step();
    PlayerContext& player = game.contexts().player();
    // The starting count for the check at the end, taken while the tile, piece and block views are
    // still listening.
    const std::size_t themeListeners = ThemeListeners(player);
    // Views, controllers and the piece's blocks are collected before anything is destroyed,
    // because afterwards the entities can no longer be asked for them.
    Engine::GameObject* tileView = ViewOf(tile);
    Engine::GameObject* pieceView = ViewOf(piece);
    auto* tileController = ControllerOf<TileViewController>(tile);
    auto* pieceController = ControllerOf<PieceViewController>(piece);
    const std::vector<GameEntity*> pieceBlocks = BlocksOf(piece);
    const std::size_t blocks = pieceBlocks.size();

    tile->isDestroyed(true);
    piece->isDestroyed(true);
    // The blocks are marked one by one, so the expected listener count does not depend on whether
    // destroying a piece also destroys its contents.
    for (GameEntity* b : pieceBlocks) {
        b->isDestroyed(true);
    }
    game.Step(2);
    Engine::Transform* poolParent = ObjectPool::GetInstance().parent();
    for (Engine::GameObject* view : {tileView, pieceView}) {
        // The object must live on, switched off under the pool's parent with its transform back at
        // the defaults and its entity link cut. Anything left over would show up on the next
        // entity that receives it.
        ASSERT_TRUE(view->alive());
        EXPECT_FALSE(view->activeSelf());
        EXPECT_EQ(view->transform()->parent(), poolParent);
        ExpectNear(view->transform()->localPosition(), Vector3(0, 0, 0));
        ExpectNear(view->transform()->localScale(), Vector3(1, 1, 1));
        ExpectNear(view->transform()->localEulerAngles(), Vector3(0, 0, 0));
        EXPECT_EQ(EntityLink::GetEntity(*view), nullptr);
    }
    EXPECT_FALSE(tileController->collider()->enabled());
    // Size 1 by 1 is the reset state, not the configured size seen while the view was in use.
    EXPECT_EQ(tileController->collider()->size(), Engine::Vector2(1, 1));
    EXPECT_FALSE(pieceController->collider()->enabled());
    EXPECT_EQ(pieceController->collider()->size(), Engine::Vector2(1, 1));
    EXPECT_FALSE(pieceController->blockerSprite()->gameObject()->activeSelf());
    // The tile, the piece and its blocks left the theme's listeners.
    EXPECT_EQ(ThemeListeners(player), themeListeners - 1 - 1 - blocks);

    // The next tile takes the object given back last.
    GameEntity* again = factory().CreateTile(board, {0, 0}, "normal_tile");
    game.Step();
    EXPECT_EQ(ViewOf(again), tileView);
    EXPECT_TRUE(tileView->activeInHierarchy());
    // The reset had switched the collider off, so a reused view must be set up again in full and
    // not merely shown.
    EXPECT_TRUE(tileController->collider()->enabled());
    EXPECT_THAT(Errors(), IsEmpty());
}

// Each round makes 73 entities: a board, 8 blocks and 64 tiles. One object left behind per round
// would put the last count 29 above the first.
TEST_F(ViewControllerTest, BuildingAndDestroyingBoardsKeepsTheSceneFlat) {
    std::vector<std::size_t> counts;
    for (int round = 0; round < 30; ++round) {
        GameEntity* board = factory().CreateBoard({8, 8}, nullptr);
        std::vector<GameEntity*> all = {board};
        for (int i = 0; i < 8; ++i) {
            // For i from 0 to 7 the rows are 0, 3, 6, 1, 4, 7, 2, 5, so no two blocks share a
            // cell. The colour index runs through 0 to 3 twice.
            all.push_back(factory().CreateBlock(board, "normal_block", {i, (i * 3) % 8}, i % 4));
        }
        // The tiles are collected while the board still exists, as its grid is the only way to
        // them here.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                all.push_back(board->bePlaced().tiles(x, y).Get());
            }
        }
        game.Step();
        for (GameEntity* e : all) {
            e->isDestroyed(true);
        }
        game.Step(2);
        // Counted after the views went back. Pooled objects stay alive, so a steady number means
        // reuse and not that everything was deleted.
        counts.push_back(game.player().ObjectCount());
    }
    // The pools grow in the first round; after it every view is reused.
    EXPECT_EQ(counts.back(), counts.front());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ViewControllerTest, TemplatesWithoutControllerOrThatCannotBeMade) {
    // The builder adds no component at all, so the controller found on the view later cannot come
    // from the template.
    Engine::Templates::Register("Prefabs/TestPlain", [](Engine::GameObject&) {});
    GameEntity* plain = context().CreateEntity();
    plain->AddPrefab("Prefabs/TestPlain");
    GameEntity* missing = context().CreateEntity();
    // This path is registered nowhere in the test, so no object can be built for it.
    missing->AddPrefab("Prefabs/TestMissing");
    game.Step();
    ASSERT_TRUE(plain->hasView());
    auto* controller = plain->view().controller.Get();
    // Compares the exact dynamic type, since a cast would also accept a derived controller.
    EXPECT_EQ(typeid(*controller), typeid(ViewController));
    EXPECT_TRUE(controller->gameObject()->activeInHierarchy());
    EXPECT_EQ(EntityLink::GetEntity(*controller->gameObject()), plain);
    EXPECT_FALSE(missing->hasView());
    const std::vector<std::string> errors = Errors();
    // Exactly one line has to name both the system and the path: the failure must be reported, and
    // not more than once.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("ViewSystem") != std::string::npos &&
                                       line.find("Prefabs/TestMissing") != std::string::npos;
                            }),
              1);

    // A second template for an entity that already has a view makes no second view.
    const std::size_t before = ObjectPool::GetInstance().FindPool("Prefabs/TestPlain")->freeObjects().size();
    // Replacing the prefab, even with the same path, announces it again. The controller must stay
    // the same and the pool must neither lose nor gain a free object.
    plain->ReplacePrefab("Prefabs/TestPlain");
    game.Step();
    EXPECT_EQ(plain->view().controller.Get(), controller);
    EXPECT_EQ(ObjectPool::GetInstance().FindPool("Prefabs/TestPlain")->freeObjects().size(), before);
    // Takes the template out again so that it does not outlast this test; the result also confirms
    // that it was still registered.
    EXPECT_TRUE(Engine::Templates::Unregister("Prefabs/TestPlain"));
}

}  // namespace
