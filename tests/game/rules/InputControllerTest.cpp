// The touch input's behaviour: its place on the object "Game", its subscription, which finger it
// follows and what it makes of each callback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input/Touch.h"
#include "game/model/Input/InputContext.h"
#include "game/rules/InputController.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The input context's entities in the order they were made.
std::vector<InputEntity*> InCreationOrder(InputContext& input) {
    std::vector<InputEntity*> entities(input.GetEntities().begin(), input.GetEntities().end());
    std::sort(entities.begin(), entities.end(), [](const InputEntity* a, const InputEntity* b) {
        return a->creationIndex() < b->creationIndex();
    });
    return entities;
}

// What the input context holds, in the order it was made: one line per entity, "down x y z", "drag ...", "up
// ...", "pinch d".
std::vector<std::string> InputEntities(InputContext& input) {
    std::vector<std::string> lines;
    auto point = [](const char* kind, Vector3 v) {
        return std::string(kind) + " " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
               std::to_string(v.z);
    };
    for (InputEntity* e : InCreationOrder(input)) {
        if (e->hasInputDown()) {
            lines.push_back(point("down", e->inputDown().value));
        } else if (e->hasInputDrag()) {
            lines.push_back(point("drag", e->inputDrag().value));
        } else if (e->hasInputUp()) {
            lines.push_back(point("up", e->inputUp().value));
        } else if (e->hasInputPinch()) {
            lines.push_back("pinch " + std::to_string(e->inputPinch().delta));
        }
    }
    return lines;
}

class InputControllerTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        // In the game, where a touch on the board is not on the menus.
        ASSERT_TRUE(game.PlayFromMainMenu());
        game.Step(30);
        controller = game.main().inputController();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        for (InputEntity* e : input().GetEntities()) {
            e->Destroy();
        }
    }
    InputContext& input() { return game.contexts().input(); }

    // A finger record as the touch input hands it over.
    static Engine::Finger At(int index, Engine::Vector2 screen, bool overUi = false) {
        Engine::Finger f;
        f.index = index;
        f.screenPosition = f.lastScreenPosition = f.startScreenPosition = screen;
        f.isOverGui = overUi;
        return f;
    }

    InputController* controller = nullptr;
};

TEST_F(InputControllerTest, ItLivesOnTheGameObjectBesideTheGameControllerAndIsTheInstance) {
    ASSERT_NE(game.main().game(), nullptr);
    EXPECT_EQ(controller->gameObject(), game.main().game());
    EXPECT_EQ(game.main().game()->GetComponent<GameController>(), game.gameController());
    EXPECT_EQ(InputController::Instance(), controller);
    EXPECT_TRUE(controller->subscribed());
}

// The screen centre is the camera's point; the corners lie half the camera's height and half its
// width (at 1080 x 1920) away; z is 0 whatever the camera's depth.
TEST_F(InputControllerTest, FingersReachTheWorldThroughTheMainCameraAtDepthZero) {
    controller->OnFingerDown(At(0, {540.0f, 960.0f}));
    controller->OnFingerSet(At(0, {0.0f, 0.0f}));
    controller->OnFingerUp(At(0, {1080.0f, 1920.0f}));
    const float halfWidth = 10.3f * 1080.0f / 1920.0f;
    std::vector<Vector3> points;
    for (InputEntity* e : InCreationOrder(input())) {
        points.push_back(e->hasInputDown()   ? e->inputDown().value
                         : e->hasInputDrag() ? e->inputDrag().value
                                             : e->inputUp().value);
    }
    ASSERT_EQ(points.size(), 3u);
    const Vector3 expected[] = {{0.0f, 0.0f, 0.0f}, {-halfWidth, -10.3f, 0.0f}, {halfWidth, 10.3f, 0.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << i;
        EXPECT_EQ(points[i].z, 0.0f) << i;
    }
}

// Which callbacks make entities: one finger is followed from a down outside the UI to its lift.
TEST_F(InputControllerTest, OnlyTheFollowedFingerCountsAndTheUiHidesItsDownAndItsDrags) {
    enum Kind { Down, Set, Up };
    struct Call {
        Kind kind;
        int finger;
        bool overUi;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        std::vector<std::string> made;  // the kinds of the entities made, in order
        int followed;                   // the followed finger afterwards, -1 for none
    };
    const std::vector<Case> cases = {
        {"a down is followed", {{Down, 0, false}}, {"down"}, 0},
        {"a down over the UI is not", {{Down, 0, true}, {Set, 0, false}, {Up, 0, false}}, {}, -1},
        {"a second finger changes nothing",
         {{Down, 0, false}, {Down, 1, false}, {Set, 1, false}, {Up, 1, false}},
         {"down"},
         0},
        {"held and moving",
         {{Down, 0, false}, {Set, 0, false}, {Set, 0, false}},
         {"down", "drag", "drag"},
         0},
        {"held over the UI makes no drag",
         {{Down, 0, false}, {Set, 0, true}, {Set, 0, false}},
         {"down", "drag"},
         0},
        {"lifted over the UI still lets go", {{Down, 0, false}, {Up, 0, true}}, {"down", "up"}, -1},
        {"a lift without a down", {{Up, 0, false}, {Set, 0, false}}, {}, -1},
        {"after a lift the next finger is followed",
         {{Down, 0, false}, {Up, 0, false}, {Down, 1, false}},
         {"down", "up", "down"},
         1},
    };
    for (const Case& c : cases) {
        for (const Call& call : c.calls) {
            const Engine::Finger f = At(call.finger, {100.0f, 200.0f}, call.overUi);
            switch (call.kind) {
                case Down:
                    controller->OnFingerDown(f);
                    break;
                case Set:
                    controller->OnFingerSet(f);
                    break;
                case Up:
                    controller->OnFingerUp(f);
                    break;
            }
        }
        std::vector<std::string> kinds;
        for (const std::string& line : InputEntities(input())) {
            kinds.push_back(line.substr(0, line.find(' ')));
        }
        EXPECT_THAT(kinds, ElementsAreArray(c.made)) << c.name;
        EXPECT_EQ(controller->inputFinger() ? controller->inputFinger()->index : -1, c.followed) << c.name;
        // Let the frame take them up (no board: the frame's end discards them) and lift any finger.
        if (controller->inputFinger()) {
            controller->OnFingerUp(*controller->inputFinger());
        }
        game.Step();
        ASSERT_THAT(InputEntities(input()), IsEmpty()) << c.name;
    }
}

// The pinch value is the change of the two fingers' distance over 200 pixels: positive when they
// close in. One finger over the UI, or any number of fingers but two, makes none.
TEST_F(InputControllerTest, APinchOfTwoFingersCarriesTheirClosingDistanceOver200) {
    auto pair = [](Engine::Vector2 lastA, Engine::Vector2 nowA, Engine::Vector2 lastB, Engine::Vector2 nowB,
                   bool overUi = false) {
        Engine::Finger a = At(0, nowA);
        a.lastScreenPosition = lastA;
        Engine::Finger b = At(1, nowB, overUi);
        b.lastScreenPosition = lastB;
        return std::vector<Engine::Finger>{a, b};
    };
    struct Case {
        const char* name;
        std::vector<Engine::Finger> fingers;
        std::vector<std::string> made;
    };
    const std::vector<Case> cases = {
        {"closing in by 100 px", pair({0, 0}, {50, 0}, {400, 0}, {350, 0}), {"pinch 0.500000"}},
        {"spreading by 40 px", pair({100, 100}, {100, 80}, {100, 300}, {100, 320}), {"pinch -0.200000"}},
        {"still", pair({10, 10}, {10, 10}, {20, 20}, {20, 20}), {"pinch 0.000000"}},
        {"one over the UI", pair({0, 0}, {50, 0}, {400, 0}, {350, 0}, true), {}},
        {"one finger", {At(0, {1, 1})}, {}},
        {"three fingers", {At(0, {1, 1}), At(1, {2, 2}), At(2, {3, 3})}, {}},
    };
    for (const Case& c : cases) {
        controller->OnGesture(c.fingers);
        EXPECT_THAT(InputEntities(input()), ElementsAreArray(c.made)) << c.name;
        for (InputEntity* e : input().GetEntities()) {
            e->Destroy();
        }
    }
}

// The controller hears the engine's touch callbacks exactly while it is enabled. A finger it
// followed when it was disabled is forgotten: its lift was never heard.
TEST_F(InputControllerTest, ItListensWhileEnabledAndStartsAfreshWhenEnabledAgain) {
    auto counts = [] {
        return std::vector<std::size_t>{Engine::Touch::fingerDown().Count(),
                                        Engine::Touch::fingerSet().Count(), Engine::Touch::fingerUp().Count(),
                                        Engine::Touch::gesture().Count()};
    };
    const std::vector<std::size_t> listening = counts();
    game.touch().Down({540.0f, 960.0f}).Hold(1);
    game.Step(2);
    ASSERT_TRUE(controller->inputFinger().has_value());

    controller->enabled(false);
    EXPECT_FALSE(controller->subscribed());
    std::vector<std::size_t> expected = listening;
    for (std::size_t& n : expected) {
        --n;
    }
    EXPECT_EQ(counts(), expected);
    EXPECT_FALSE(controller->inputFinger().has_value());
    // Nothing heard: no input entity is made.
    const int made = input().creationIndex();
    game.touch().Move({500.0f, 900.0f}).Up().Down({540.0f, 960.0f}, 0).Hold(1).Up();
    game.Step(5);
    EXPECT_EQ(input().creationIndex(), made);

    controller->enabled(true);
    EXPECT_TRUE(controller->subscribed());
    EXPECT_EQ(counts(), listening);
    game.touch().Down({540.0f, 960.0f}, 0);
    game.Step();
    ASSERT_TRUE(controller->inputFinger().has_value());
    EXPECT_EQ(controller->inputFinger()->index, 0);
    EXPECT_EQ(input().creationIndex(), made + 2) << "a down and its first drag";
}

}  // namespace
