// Picking, dragging and releasing tray pieces with a finger in the running game, up to the
// placement check the release asks for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input/Touch.h"
#include "engine/Transform.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Animation/AnimationEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/InputController.h"
#include "game/rules/InputUtils.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"
#include "game/rules/Systems/GameInputDragSystem.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The scale animations of an entity that are still around.
std::vector<AnimationEntity*> ScaleAnimationsOf(AnimationContext& animations, const GameEntity* target) {
    std::vector<AnimationEntity*> found;
    for (AnimationEntity* a : animations.GetEntities()) {
        if (a->isScaleAnimation() && a->hasAnimation() && a->animation().entity == target) {
            found.push_back(a);
        }
    }
    return found;
}

// A started game, before any level is played.
class StartedGameTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
    }
    void TearDown() override { Engine::Touch::SetOverUiQuery(nullptr); }

    GameContext& board() { return game.contexts().game(); }
    InputContext& input() { return game.contexts().input(); }
    AnimationContext& animations() { return game.contexts().animation(); }

    // Points of the world whose screen points count as UI (nothing by default).
    void OverUi(std::function<bool(Vector3)> inWorld) {
        Engine::Touch::SetOverUiQuery([inWorld = std::move(inWorld)](Engine::Vector2 screen) {
            const auto world = InputController::WorldPoint(screen);
            return world && inWorld(*world);
        });
    }
};

// A game with its board and a full tray, the fly-in of the pieces over.
class TouchPlayTest : public StartedGameTest {
protected:
    void SetUp() override {
        StartedGameTest::SetUp();
        ASSERT_TRUE(game.PlayFromMainMenu());
        ASSERT_TRUE(game.StepUntil(
            [&] {
                GameEntity* tray = board().pieceTrayEntity();
                if (tray == nullptr) {
                    return false;
                }
                for (int slot = 0; slot < 3; ++slot) {
                    GameEntity* piece = tray->grid().array(slot, 0).Get();
                    if (piece == nullptr || piece->hasAnimatingEntity() || !piece->hasView()) {
                        return false;
                    }
                }
                return true;
            },
            120));
        game.Step();  // the views have their last positions
        tray = board().pieceTrayEntity();
    }

    GameEntity* Piece(int slot) { return tray->grid().array(slot, 0).Get(); }
    // Where the entity's view is in the world now.
    static Vector3 WorldOf(GameEntity* entity) {
        return entity->view().controller.Get()->transform()->position();
    }
    // The held piece's offset from the finger, by the rule of the game: a quarter tile right, one
    // tile and 0.6 of its height above, the height scaled with the camera (tiles of 1 x 1 here).
    Vector3 Shift(GameEntity* piece) {
        const float rows = static_cast<float>(piece->grid().array.height());
        const float size = board().cameraEntity()->orthographic().size;
        return Vector3(0.25f, 1.0f + rows * 0.6f * (size / 10.3f), 0.0f);
    }
    // The piece's (tray-local) position when the finger is at the world point.
    Vector3 HeldAt(GameEntity* piece, Vector3 finger) {
        return finger - tray->position().value + Shift(piece);
    }

    GameEntity* tray = nullptr;
};

TEST_F(TouchPlayTest, ADownOnAPieceSelectsItGrowsItAndSetsItsBlocksApart) {
    GameEntity* piece = Piece(1);
    const Vector3 finger = WorldOf(piece);
    ASSERT_FALSE(InputUtils::GetRaycastEntities(finger).empty());
    EXPECT_EQ(InputUtils::GetRaycastEntities(finger).front(), piece);

    game.touch().DownAtWorld(finger);
    game.Step();
    EXPECT_TRUE(piece->isSelected());
    EXPECT_FALSE(Piece(0)->isSelected());
    const std::vector<AnimationEntity*> grow = ScaleAnimationsOf(animations(), piece);
    ASSERT_EQ(grow.size(), 1u);
    ExpectNear(grow[0]->transformAnimation().start, Vector3(0.6f, 0.6f, 0.6f), "start");
    ExpectNear(grow[0]->transformAnimation().target, Vector3(1.0f, 1.0f, 1.0f), "target");
    EXPECT_EQ(grow[0]->transformAnimation().easeType, Easing::Functions::BackEaseOut);
    EXPECT_EQ(grow[0]->animation().duration, Constants::Animation::HOLD_ANIMATION_DURATION);
    EXPECT_EQ(grow[0]->animation().branch, "default");
    EXPECT_FALSE(grow[0]->isSingleAnimation());
    EXPECT_FALSE(grow[0]->animation().destroyOnComplete);
    int blocks = 0;
    const auto& cells = piece->grid().array;
    for (int x = 0; x < cells.width(); ++x) {
        for (int y = 0; y < cells.height(); ++y) {
            if (GameEntity* block = cells(x, y).Get()) {
                ++blocks;
                ExpectNear(block->scale().value, Vector3(0.92f, 0.92f, 0.92f), "block");
            }
        }
    }
    EXPECT_GT(blocks, 0);
    // The finger's first hold came in the same frame: the piece already sits above it.
    ExpectNear(piece->position().value, HeldAt(piece, finger), "held");
    EXPECT_EQ(input().count(), 0);

    // Held still, the piece reaches full size after the hold duration.
    game.touch().Hold(13);
    game.Step(13);
    ExpectNear(piece->scale().value, Vector3(1.0f, 1.0f, 1.0f), "grown");
    EXPECT_TRUE(piece->isSelected());
}

TEST_F(TouchPlayTest, TheHeldPieceFollowsTheFingerAndTheLiftAsksForAPlacementCheck) {
    GameEntity* piece = Piece(0);
    const Vector3 start = WorldOf(piece);
    const Vector3 over(1.5f, 0.5f, 0.0f);
    const Vector3 further(-2.0f, 3.0f, 0.0f);
    game.touch().DownAtWorld(start).MoveToWorld(over).MoveToWorld(further);
    game.Step(2);
    ExpectNear(piece->position().value, HeldAt(piece, over), "first move");
    game.Step();
    ExpectNear(piece->position().value, HeldAt(piece, further), "second move");
    EXPECT_FALSE(board().hasControlPlacePieceCommand());

    game.touch().Up();
    game.Step();
    EXPECT_FALSE(piece->isSelected());
    EXPECT_FALSE(board().isSelected());
    ASSERT_TRUE(board().hasControlPlacePieceCommand());
    EXPECT_EQ(board().controlPlacePieceCommand().value, piece);
    ExpectNear(piece->position().value, HeldAt(piece, further), "released where it was held");
    EXPECT_EQ(input().count(), 0);
}

// While one finger is followed, a second one touching, moving and lifting changes nothing, with the
// engine's multi-touch on (the controller ignores it) or off, as the game sets it (the engine does).
TEST_F(TouchPlayTest, ASecondFingerNeitherPicksNorDragsNorReleases) {
    for (const bool multiTouch : {true, false}) {
        const std::string name = multiTouch ? "multi-touch on" : "multi-touch off";
        game.player().multiTouchEnabled(multiTouch);
        GameEntity* held = Piece(0);
        GameEntity* other = Piece(2);
        const Vector3 heldAt = WorldOf(held);
        game.touch()
            .DownAtWorld(heldAt, 0)
            .DownAtWorld(WorldOf(other), 1)
            .MoveToWorld({2.0f, 2.0f, 0.0f}, 1)
            .Up(1);
        game.Step();
        ASSERT_TRUE(held->isSelected()) << name;
        for (int frame = 0; frame < 3; ++frame) {
            game.Step();
            EXPECT_TRUE(held->isSelected()) << name << " frame " << frame;
            EXPECT_FALSE(other->isSelected()) << name;
            EXPECT_TRUE(ScaleAnimationsOf(animations(), other).empty()) << name;
            ExpectNear(held->position().value, HeldAt(held, heldAt), name + " stays with finger 0");
            EXPECT_FALSE(board().hasControlPlacePieceCommand()) << name;
            EXPECT_EQ(input().count(), 0) << name << ": pinches of two fingers are not kept";
        }
        game.touch().Up(0);
        game.Step();
        EXPECT_FALSE(held->isSelected()) << name;
        ASSERT_TRUE(board().hasControlPlacePieceCommand()) << name;
        EXPECT_EQ(board().controlPlacePieceCommand().value, held) << name;
        // The check is the placement's business; here the command just goes.
        board().controlPlacePieceCommandEntity()->Destroy();
    }
}

TEST_F(TouchPlayTest, AFingerThatLandsOnTheUiIsNeverFollowed) {
    GameEntity* piece = Piece(1);
    const Vector3 at = WorldOf(piece);
    OverUi([at](Vector3 w) { return Vector3::Distance(w, at) < 0.5f; });
    const int made = input().creationIndex();
    game.touch().DownAtWorld(at).MoveToWorld({0.0f, 1.0f, 0.0f}).Up();
    for (int frame = 0; frame < 3; ++frame) {
        game.Step();
        EXPECT_FALSE(board().isSelected()) << frame;
        EXPECT_FALSE(board().hasControlPlacePieceCommand()) << frame;
    }
    EXPECT_EQ(input().creationIndex(), made);
    ExpectNear(WorldOf(piece), at, "the piece stays in its slot");
}

// Over the UI the piece stops following the finger; lifted there, it is still let go where it
// was last dragged, and the placement check is asked for.
TEST_F(TouchPlayTest, OverTheUiTheHeldPieceStopsAndTheLiftThereStillReleasesIt) {
    OverUi([](Vector3 w) { return w.y > 8.0f; });  // a bar along the top of the screen
    GameEntity* piece = Piece(2);
    const Vector3 lastFree(0.5f, 4.0f, 0.0f);
    game.touch()
        .DownAtWorld(WorldOf(piece))
        .MoveToWorld(lastFree)
        .MoveToWorld({0.0f, 9.0f, 0.0f})
        .MoveToWorld({-1.0f, 9.5f, 0.0f})
        .Up();
    game.Step(2);
    ExpectNear(piece->position().value, HeldAt(piece, lastFree), "dragged");
    game.Step(2);
    EXPECT_TRUE(piece->isSelected());
    ExpectNear(piece->position().value, HeldAt(piece, lastFree), "stopped under the bar");
    game.Step();
    EXPECT_FALSE(piece->isSelected());
    ASSERT_TRUE(board().hasControlPlacePieceCommand());
    EXPECT_EQ(board().controlPlacePieceCommand().value, piece);
    ExpectNear(piece->position().value, HeldAt(piece, lastFree), "released at the last drag");
}

// A touch on a board tile or on empty space selects nothing and leaves nothing behind: no input
// entity, no animation, no command, the tile as it was.
TEST_F(TouchPlayTest, ATouchOnATileOrOnEmptySpaceLeavesNothingBehind) {
    GameEntity* tile = board().boardEntity()->bePlaced().tiles(4, 4).Get();
    ASSERT_NE(tile, nullptr);
    struct Case {
        const char* name;
        Vector3 at;
    };
    for (const Case& c : {Case{"a tile", WorldOf(tile)}, Case{"empty space", Vector3(0.0f, 9.8f, 0.0f)}}) {
        const std::vector<GameEntity*> hits = InputUtils::GetRaycastEntities(c.at);
        if (std::string(c.name) == "a tile") {
            ASSERT_THAT(hits, ElementsAre(tile));
        } else {
            ASSERT_THAT(hits, IsEmpty());
        }
        const int animationsMade = animations().creationIndex();
        const bool tileScaled = tile->hasScale();
        const Vector3 tilePosition = tile->position().value;
        game.touch().DownAtWorld(c.at).Hold(2).Up();
        for (int frame = 0; frame < 4; ++frame) {
            game.Step();
            EXPECT_FALSE(board().isSelected()) << c.name;
            EXPECT_EQ(input().count(), 0) << c.name;
        }
        EXPECT_FALSE(board().hasControlPlacePieceCommand()) << c.name;
        EXPECT_EQ(animations().creationIndex(), animationsMade) << c.name;
        EXPECT_EQ(tile->hasScale(), tileScaled) << c.name;
        ExpectNear(tile->position().value, tilePosition, c.name);
    }
}

// A piece caught while it flies back to its slot: the flight is cancelled, its scale snaps to the
// tray's 0.6 and grows to 1 from there, and it follows the finger instead of its slot.
TEST_F(TouchPlayTest, APickDuringTheFlyBackCancelsItAndGrowsThePieceFromTrayScale) {
    GameEntity* piece = Piece(1);
    const Vector3 slot = piece->position().value;
    const Vector3 away = slot + Vector3(0.0f, 8.0f, 0.0f);
    piece->ReplacePosition(away);
    piece->ReplaceScale(Vector3(1.0f, 1.0f, 1.0f));
    AnimationEntity* flight = AnimationPoolExtensions::CreateMoveAnimation(
        piece, away, slot, 1.0f, 0.0f, false, false, nullptr, Easing::Functions::Linear, "default");
    AnimationEntity* shrink = AnimationPoolExtensions::CreateScaleAnimation(
        piece, Vector3(1.0f, 1.0f, 1.0f), Vector3(0.6f, 0.6f, 0.6f), 1.0f, 0.0f, false, false, nullptr,
        Easing::Functions::Linear, "default");
    game.Step(20);
    ASSERT_TRUE(piece->hasAnimatingEntity());
    ASSERT_GT(piece->scale().value.x, 0.7f);
    ASSERT_LT(piece->scale().value.x, 0.9f);
    const float shrunkTo = piece->scale().value.x;
    const Ecs::EntityRef<AnimationEntity> flightRef(*flight);
    const Ecs::EntityRef<AnimationEntity> shrinkRef(*shrink);

    const Vector3 finger = WorldOf(piece);
    game.touch().DownAtWorld(finger).Hold(20);
    game.Step();
    ASSERT_TRUE(piece->isSelected());
    EXPECT_EQ(flightRef.Get(), nullptr) << "the flight is gone";
    EXPECT_EQ(shrinkRef.Get(), nullptr) << "the shrink is gone";
    const std::vector<AnimationEntity*> grow = ScaleAnimationsOf(animations(), piece);
    ASSERT_EQ(grow.size(), 1u);
    ExpectNear(grow[0]->transformAnimation().start, Vector3(0.6f, 0.6f, 0.6f), "grows from tray scale");
    ASSERT_TRUE(piece->hasAnimatingEntity());
    EXPECT_EQ(piece->animatingEntity().animationEntities.size(), 1u);
    // Grown for one frame from 0.6, it is still below the scale the shrink had brought it to.
    EXPECT_LT(piece->scale().value.x, shrunkTo);

    game.Step(20);
    ExpectNear(piece->scale().value, Vector3(1.0f, 1.0f, 1.0f), "grown");
    ExpectNear(piece->position().value, HeldAt(piece, finger), "with the finger, not back in its slot");
}

// The held piece's offset from the finger: a quarter tile right; one tile plus 0.6 of its height
// in tiles above, the latter scaled by the camera's size over 10.3.
TEST_F(StartedGameTest, TheShiftPutsThePieceAQuarterTileRightAndAboveTheFinger) {
    ConfigManager::LoadFromText("Data/Test", R"({
        "wide_piece": {"GridConfig": {"tileSize": {"x": 2, "y": 0.5}, "origin": {"x": 0, "y": 0}, "spacing": 0}}
    })");
    struct Case {
        const char* id;
        int rows;
        float cameraSize;
        Vector3 shift;
    };
    const Case cases[] = {
        {"piece", 1, 10.3f, {0.25f, 1.6f, 0.0f}},     {"piece", 2, 10.3f, {0.25f, 2.2f, 0.0f}},
        {"piece", 1, 20.6f, {0.25f, 2.2f, 0.0f}},     {"piece", 3, 5.15f, {0.25f, 1.9f, 0.0f}},
        {"wide_piece", 3, 10.3f, {0.5f, 1.4f, 0.0f}},
    };
    GameEntity* camera = board().cameraEntity();
    ASSERT_NE(camera, nullptr);
    GameInputDragSystem system(game.contexts());
    for (const Case& c : cases) {
        camera->ReplaceOrthographic(c.cameraSize, 1.0f, 1.0f);
        GameEntity* piece = board().CreateEntity();
        piece->AddId(c.id);
        piece->AddGrid(Array2D<GameEntityRef>(2, c.rows));
        InputEntity* drag = input().CreateEntity();
        drag->AddInputDrag(Vector3(3.0f, -4.0f, 0.0f));
        Vector3 pos;
        const Vector3 shift = system.GetShiftValue(piece, drag, pos);
        const std::string name =
            std::string(c.id) + " rows " + std::to_string(c.rows) + " camera " + std::to_string(c.cameraSize);
        ExpectNear(shift, c.shift, name);
        ExpectNear(pos, Vector3(3.0f, -4.0f, 0.0f), name);
        piece->Destroy();
        drag->Destroy();
    }
}

// Input entities that no system takes up (no board yet) and pinches, which nothing consumes,
// are gone at the end of their frame.
TEST_F(StartedGameTest, InputEntitiesNobodyTakesUpGoAtTheEndOfTheirFrame) {
    ASSERT_FALSE(board().isBoard());
    // A touch the menus do not take (the main menu covers the screen before a game).
    OverUi([](Vector3) { return false; });
    game.touch().Down({540.0f, 960.0f}).Hold(1).Up();
    for (int frame = 0; frame < 3; ++frame) {
        const int before = input().creationIndex();
        game.Step();
        EXPECT_GT(input().creationIndex(), before) << "the touch made input, frame " << frame;
        EXPECT_EQ(input().count(), 0) << frame;
    }
    EXPECT_FALSE(board().isSelected());

    input().CreateEntity()->AddInputPinch(0.5f);
    input().CreateEntity()->AddInputDown(Vector3());
    game.Step();
    EXPECT_EQ(input().count(), 0);

    // With a board the input systems take theirs up; a pinch still goes.
    ASSERT_TRUE(game.PlayFromMainMenu());
    ASSERT_TRUE(game.StepUntil([&] { return board().isBoard(); }, 10));
    input().CreateEntity()->AddInputPinch(-0.25f);
    game.Step();
    EXPECT_EQ(input().count(), 0);
}

}  // namespace
