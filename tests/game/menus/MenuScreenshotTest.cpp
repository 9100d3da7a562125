// What the transitions put on screen, read back from offscreen screenshots.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace {

using Corvane::MenuSystem::SlideTarget;
using Engine::Color32;
using MenuTest::PopupP;
using MenuTest::ScreenA;
using SdlTest::Near;
using SdlTest::Text;

// A 200 x 400 screen: a full menu whose red picture covers it, and a popup with a blue square of
// 100 x 100 in the middle that fades in and slides out to the right. Frames of 1/4 s; every
// transition takes 1/2 s.
class MenuScreenshotTest : public SdlTest::SdlPlayerTest {
protected:
    // Builds canvas, menu root, full menu and popup by hand and adds the manager once the menus
    // and their controllers stand under the root, as it collects them when added. The last frame
    // runs its Start before a test presents anything.
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        OpenOffscreen(200, 400);
        MakeCamera({0, 0, 0}, 2.0f);
        Engine::GameObject* canvas = Engine::Scene::CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* root = Engine::Scene::CreateObject("Menus");
        Stretch(root, canvas->transform());

        Engine::GameObject* screenObject = Engine::Scene::CreateObject("ScreenA");
        Stretch(screenObject, root->transform());
        screen = screenObject->AddComponent<ScreenA>();
        Engine::GameObject* picture = Engine::Scene::CreateObject("Picture");
        Stretch(picture, screenObject->transform());
        picture->AddComponent<Engine::Image>()->color({1, 0, 0});
        picture->AddComponent<Engine::CanvasGroup>();
        // Only the duration is set, so the picture relies on the controller's default transition
        // being a fade. Out is left alone because this menu is never closed here.
        picture->AddComponent<MenuTest::TransitionController>()->In.duration = 0.5f;

        Engine::GameObject* popupObject = Engine::Scene::CreateObject("PopupP");
        Stretch(popupObject, root->transform());
        popup = popupObject->AddComponent<PopupP>();
        popup->isPopup(true);
        Engine::GameObject* square = Engine::Scene::CreateObject("Square");
        Engine::RectTransform* rect = Engine::RectTransform::Require(*square);
        square->transform()->SetParent(popupObject->transform(), false);
        // The anchors keep their defaults, which leaves the square in the middle: on the 200 x 400
        // screen it covers x 50 to 150 and y 150 to 250.
        rect->sizeDelta({100, 100});
        square->AddComponent<Engine::Image>()->color({0, 0, 1});
        square->AddComponent<Engine::CanvasGroup>();
        auto* controller = square->AddComponent<MenuTest::TransitionController>();
        controller->In.duration = 0.5f;
        controller->Out.duration = 0.5f;
        // Only the way out slides; the way in keeps the default fade, so one popup shows both
        // kinds of transition.
        controller->Out.transition = MenuTest::TransitionType::Slide;
        controller->Out.slideTarget = SlideTarget::Right;

        manager = root->AddComponent<MenuTest::MenuManager>();
        // Starts with no menu shown, so that what a later picture contains comes from a present.
        screenObject->SetActive(false);
        popupObject->SetActive(false);
        Frames(1);
    }

    // Anchors at the parent's two opposite corners with a size delta of zero make the object
    // exactly as large as its parent, whatever that size is.
    static void Stretch(Engine::GameObject* o, Engine::Transform* parent) {
        Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
        o->transform()->SetParent(parent, false);
        rect->anchorMin({0, 0});
        rect->anchorMax({1, 1});
        rect->sizeDelta({0, 0});
    }

    // Positions are in pixels with y growing upwards, so 260 lies above the square's upper edge at
    // 250. The tolerance of 4 lets a half-faded channel come out as 127 or 128.
    void ExpectPixel(const SdlTest::Picture& shot, float x, float y, Color32 expected, const char* what) {
        const Color32 got = shot.At(x, y);
        EXPECT_TRUE(Near(got, expected, 4)) << what << ": " << Text(got) << " instead of " << Text(expected);
    }

    // These belong to the scene; the fixture only keeps them to reach the objects.
    ScreenA* screen = nullptr;
    PopupP* popup = nullptr;
    MenuTest::MenuManager* manager = nullptr;
};

TEST_F(MenuScreenshotTest, PopupFadesInOverTheScreenAndSlidesOutToTheRight) {
    const Color32 red(255, 0, 0);
    const Color32 blue(0, 0, 255);
    manager->Present<ScreenA>(false);
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("half-faded-screen.png");
        ASSERT_TRUE(shot.valid());
        // After 0.25 s of 0.5 s the alpha is 0.5, and 255 red over black gives 127.
        ExpectPixel(shot, 100, 200, {127, 0, 0}, "the screen half faded in over black");
    }
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("screen.png");
        ExpectPixel(shot, 100, 200, red, "the screen");
        ExpectPixel(shot, 5, 395, red, "the screen's corner");
    }

    manager->Present<PopupP>(false);
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("half-faded-popup.png");
        // Half of 255 blue over half of the 255 red left behind it gives 127 in both channels,
        // which also proves that the popup is drawn over the screen.
        ExpectPixel(shot, 100, 200, {127, 0, 127}, "half the popup's blue over the red");
        ExpectPixel(shot, 100, 260, red, "above the square");
    }
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("popup.png");
        ExpectPixel(shot, 100, 200, blue, "the square");
        // The square begins at x 50, so 60 is just inside it and 40 in the next check just
        // outside.
        ExpectPixel(shot, 60, 200, blue, "the square's left edge");
        ExpectPixel(shot, 40, 200, red, "left of the square");
    }

    // Half way out: the edge point lies half the canvas plus the square's width right of the
    // centre (200), so the square's centre has moved 100 pixels.
    manager->Close<PopupP>();
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("half-slid.png");
        // With its centre at 200 the square now covers x 150 to 250, of which the screen shows 150
        // to 200. So 100 is red again and 175 is blue.
        ExpectPixel(shot, 100, 200, red, "where the square was");
        ExpectPixel(shot, 175, 200, blue, "the square on its way out");
        // Still red at y 260: the slide moves the square sideways only.
        ExpectPixel(shot, 175, 260, red, "above it");
    }
    Frames(1);
    {
        const SdlTest::Picture shot = Shot("closed.png");
        ExpectPixel(shot, 175, 200, red, "the square has gone");
        // Leaving the screen is not enough: once the slide has completed, the popup's object must
        // be switched off too.
        EXPECT_FALSE(popup->gameObject()->activeSelf());
    }
}

}  // namespace
