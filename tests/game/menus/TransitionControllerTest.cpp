/*
 * Checks how menu elements fade, scale and slide in and out, where a slide starts and ends, and
 * when the completion callback runs. Each test adds elements to one menu, starts them with Appear
 * or Disappear, moves time on with Frames and reads the element's state in between. The numbers
 * rest on a frame of an eighth of a second: a 0.5 second transition is half way after two frames
 * and done after four. A change to the frame length or the canvas size therefore shifts most
 * expected values here.
 */
#include "game/menus/MenuSystem/TransitionController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace {

using namespace MenuTest;
using Corvane::MenuSystem::SlideTarget;
using Corvane::MenuSystem::SlideType;
using Engine::Vector2;
using Engine::Vector3;

// Compares each axis within 0.001, since the positions come out of float arithmetic. A failure is
// reported at these lines and not at the caller's, so the label is what tells which case broke.
void ExpectNear(Vector3 got, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

// One menu with elements of 200 x 100 on the 1000 x 2000 canvas.
class TransitionControllerTest : public MenuSceneTest {
protected:
    // The base has to be set up first, as an override in C++ does not run it by itself and AddMenu
    // builds on its scene. The fixture is made anew for each test, so the menu is never shared
    // between tests.
    void SetUp() override {
        MenuSceneTest::SetUp();
        menu = AddMenu<ScreenA>(false);
    }
    Engine::RectTransform* Rect(TransitionController* c) { return c->rectTransform(); }

    ScreenA* menu = nullptr;
};

TEST_F(TransitionControllerTest, EdgesLieHalfTheCanvasPlusTheElementFromTheCentre) {
    TransitionController* c = AddElement(menu, TransitionType::Slide, 0.25f, {50, 80});
    EXPECT_EQ(c->currentPosition(), Vector2(50, 80));
    EXPECT_EQ(c->totalBounds().size, Vector3(200, 100, 0));
    // Half the canvas plus the whole element, measured from the centre: 1000 / 2 + 200 = 700
    // across and 2000 / 2 + 100 = 1100 up and down. The element's own position (50, 80) plays no
    // part.
    EXPECT_FLOAT_EQ(c->cameraLeftEdge(), -700.0f);
    EXPECT_FLOAT_EQ(c->cameraRightEdge(), 700.0f);
    EXPECT_FLOAT_EQ(c->cameraTopEdge(), 1100.0f);
    EXPECT_FLOAT_EQ(c->cameraBottomEdge(), -1100.0f);
    // An overlay canvas's world space is screen pixels, its centre at (500, 1000).
    ExpectNear(c->canvasWorldTopLeft(), {-200, 2100, 0}, "top left");
    // The same distances added to the centre: x stays 500, y is 1000 + 1100 = 2100.
    ExpectNear(c->canvasWorldTopCenter(), {500, 2100, 0}, "top centre");
    ExpectNear(c->canvasWorldMiddleCenter(), {500, 1000, 0}, "centre");
    ExpectNear(c->canvasWorldMiddleRight(), {1200, 1000, 0}, "middle right");
    ExpectNear(c->canvasWorldBottomLeft(), {-200, -100, 0}, "bottom left");
    ExpectNear(c->canvasWorldBottomRight(), {1200, -100, 0}, "bottom right");
}

// A slide to an edge replaces one coordinate and keeps the other from the resting position (50,
// 80): left gives (-700, 80), up gives (50, 1100). Position and Transform take both coordinates
// from their source and ignore the edge. With Transform but no transform set, the result is the
// resting position, so such a slide goes nowhere.
TEST_F(TransitionControllerTest, SlideEndPointsKeepTheOtherAxis) {
    TransitionController* c = AddElement(menu, TransitionType::Slide, 0.25f, {50, 80});
    Engine::RectTransform* target = Engine::RectTransform::Require(*Engine::Scene::CreateObject("target"));
    target->transform()->SetParent(menu->transform(), false);
    target->anchoredPosition3D({300, -200, 0});
    struct Case {
        const char* what;
        SlideType type;
        SlideTarget edge;
        bool withTransform;
        Vector3 expected;
    };
    const Case cases[] = {
        {"out left", SlideType::Out, SlideTarget::Left, false, {-700, 80, 0}},
        {"out right", SlideType::Out, SlideTarget::Right, false, {700, 80, 0}},
        {"out up", SlideType::Out, SlideTarget::Up, false, {50, 1100, 0}},
        {"out down", SlideType::Out, SlideTarget::Down, false, {50, -1100, 0}},
        {"position", SlideType::Position, SlideTarget::Down, false, {-30, 40, 0}},
        {"transform", SlideType::Transform, SlideTarget::Down, true, {300, -200, 0}},
        {"transform without one", SlideType::Transform, SlideTarget::Down, false, {50, 80, 0}},
    };
    for (const Case& k : cases) {
        Transition t;
        t.slideType = k.type;
        t.slideTarget = k.edge;
        t.slidePosition = {-30, 40};
        // Left unset otherwise, which the last case relies on.
        if (k.withTransform) {
            t.slideTransform = target;
        }
        ExpectNear(c->GetPosition(t), k.expected, k.what);
    }
}

// Follows one element through a full appear and disappear with all three effects at once. The
// callback count is shared by both halves, so it also shows that each callback runs once.
TEST_F(TransitionControllerTest, AppearSetsTheStartAtOnceAndEndsAtTheRestingState) {
    TransitionController* c = AddElement(
        menu, TransitionType::Fade | TransitionType::Scale | TransitionType::Slide, 0.5f, {50, 80});
    c->In.slideTarget = SlideTarget::Left;
    // Half the time gives half the way only with linear easing; the middle values below depend on
    // it.
    c->In.easing = Engine::Ease::Linear;
    int completed = 0;
    // Turned off by hand so that the check after the transition can tell that Appear turned it on.
    c->canvasGroup()->interactable(false);
    c->Appear([&] {
        ++completed;
        EXPECT_FALSE(c->canvasGroup()->interactable()) << "interactable only after the callback";
    });
    // Read before any frame has run: the start state has to be there at once, or the element would
    // show at rest for a frame before it begins to move.
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(c->transform()->localScale(), Vector3::zero());
    ExpectNear(Rect(c)->anchoredPosition3D(), {-700, 80, 0}, "slide start");
    Frames(2);  // half way
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 0.5f);
    ExpectNear(c->transform()->localScale(), {0.5f, 0.5f, 0.5f}, "half scale");
    // Half way from -700 to 50 is -700 + 750 / 2 = -325; y stays at 80 throughout.
    ExpectNear(Rect(c)->anchoredPosition3D(), {-325, 80, 0}, "half slide");
    EXPECT_EQ(completed, 0);
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(c->canvasGroup()->interactable());
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 1.0f);
    ExpectNear(Rect(c)->anchoredPosition3D(), {50, 80, 0}, "rest");

    c->Out.slideTarget = SlideTarget::Down;
    c->Disappear([&] { ++completed; });
    // Input goes off as the disappear starts, while on the way in it comes on only at the end.
    EXPECT_FALSE(c->canvasGroup()->interactable());
    Frames(4);
    EXPECT_EQ(completed, 2);
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(c->transform()->localScale(), Vector3::zero());
    ExpectNear(Rect(c)->anchoredPosition3D(), {50, -1100, 0}, "slid out");
    // Frames past the end must not call back again.
    Frames(3);
    EXPECT_EQ(completed, 2);
}

// With no effect chosen there is no tween whose end could complete the transition, yet the
// callback still waits for the next frame. Callers can so count on it not running inside Appear
// itself.
TEST_F(TransitionControllerTest, AnElementWithoutFlagsCompletesOneFrameLaterWithoutTweens) {
    TransitionController* c = AddElement(menu, static_cast<TransitionType>(0), 0.5f);
    int completed = 0;
    c->Appear([&] { ++completed; });
    EXPECT_EQ(Engine::Tween::tweensRunning(), 0);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 1.0f);
    c->Disappear([&] { ++completed; });
    Frames(3);
    EXPECT_EQ(completed, 2);
    c->Disappear(nullptr);  // nothing to call
    Frames(2);
    EXPECT_EQ(completed, 2);
}

TEST_F(TransitionControllerTest, UnscaledTimeByDefault) {
    // Both fades last two frames. With the time scale at 0 the first one still finishes within the
    // three frames, while the second stays at its start value until the scale is back at 1, and
    // then needs its full two frames.
    TransitionController* realTime = AddElement(menu, TransitionType::Fade, 0.25f);
    TransitionController* gameTime = AddElement(menu, TransitionType::Fade, 0.25f);
    gameTime->ignoreTimeScale(false);
    Engine::Time::timeScale(0.0f);
    int real = 0;
    int game = 0;
    realTime->Appear([&] { ++real; });
    gameTime->Appear([&] { ++game; });
    Frames(3);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    EXPECT_FLOAT_EQ(gameTime->canvasGroup()->alpha(), 0.0f);
    Engine::Time::timeScale(1.0f);
    Frames(2);
    EXPECT_EQ(game, 1);
}

// Starting a transition drops the one under way, callback included: the replaced appear must not
// report completion later, when the element is already on its way out.
TEST_F(TransitionControllerTest, ANewTransitionReplacesTheRunningOne) {
    TransitionController* c = AddElement(menu, TransitionType::Fade | TransitionType::Scale, 0.5f);
    std::vector<std::string> calls;
    c->Appear([&] { calls.push_back("appear"); });
    Frames(1);
    c->Disappear([&] { calls.push_back("disappear"); });
    // The appear's tweens no longer move the element: the fade goes down from 1 at once.
    Frames(1);
    // One frame of the disappear: 1 - 0.125 / 0.5 = 0.75. The fade starts from 1 although the
    // appear had only reached a quarter.
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 0.75f);
    // Long enough for the dropped appear to have ended as well, so its callback would show up in
    // the list.
    Frames(5);
    EXPECT_EQ(calls, std::vector<std::string>{"disappear"});
    EXPECT_FALSE(c->canvasGroup()->interactable());
    EXPECT_FLOAT_EQ(c->canvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(Engine::Tween::tweensRunning(), 0);

    // Frame-delayed completions are replaced too.
    c->In.transition = static_cast<TransitionType>(0);
    c->Appear([&] { calls.push_back("plain appear"); });
    c->Appear([&] { calls.push_back("second appear"); });
    Frames(2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(calls, (std::vector<std::string>{"disappear", "second appear"}));
}

}  // namespace
