/*
 * Checks the smaller pieces of the menu code, from time formats and the drag threshold to buttons,
 * safe area anchors, camera settings, state switching and popups. Plain functions are run over
 * tables without a scene. Components are added to scene objects, where some act as soon as they
 * are added and others need a frame, so the places of the Frames calls are part of what is tested.
 * The last test boots the game harness and reads the entities and menu requests that the calls
 * leave behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/PointerEventData.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/NativeReviewRequest.h"
#include "game/menus/PixelDragThresholdFix.h"
#include "game/menus/SetCanvasBounds.h"
#include "game/menus/ShowBoardButton.h"
#include "game/menus/ToggleButton.h"
#include "game/menus/UIStateController.h"
#include "game/menus/UIUtils.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Ui/UiContext.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/view/FloatingText.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using Request = GameTestSupport::GameHarness::MenuRequest;

// Lets the table mix hours, minutes, seconds and milliseconds: the argument converts to
// milliseconds on the way in and to a TimeSpan on the way out, one conversion at each step.
TimeSpan Span(std::chrono::milliseconds value) {
    return value;
}

// Three formats of the same span. FormatTime counts days into the hours, so 25 hours read
// 25:00:00, and leaves the hours out below one hour. The lite form takes only the hours within the
// day and drops seconds: 25 hours read 1h00m, the day being lost. The form with days puts the day
// in front and then keeps the hours even when they are 0, as in 1d0h01m for a day and a minute;
// below a day it equals the lite form.
TEST(UIUtilsTest, TimeFormats) {
    struct Case {
        TimeSpan span;
        const char* time;
        const char* lite;
        const char* withDay;
    };
    const Case cases[] = {
        {Span(3725s), "1:02:05", "1h02m", "1h02m"},
        {Span(65s), "01:05", "01m", "01m"},
        {Span(24h + 1h), "25:00:00", "1h00m", "1d1h00m"},
        {Span(24h + 1min), "24:01:00", "01m", "1d0h01m"},
        {Span(59min + 59s), "59:59", "59m", "59m"},
        {Span(1h + 5min), "1:05:00", "1h05m", "1h05m"},
        {Span(5min), "05:00", "05m", "05m"},
        {Span(24h + 2h + 5min), "26:05:00", "2h05m", "1d2h05m"},
        {Span(0s), "00:00", "00m", "00m"},
        {Span(999ms), "00:00", "00m", "00m"},  // parts are whole, never rounded up
        {Span(100 * 24h + 7s), "2400:00:07", "00m", "100d0h00m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIUtils::FormatTime(c.span), c.time) << c.time;
        EXPECT_EQ(UIUtils::FormatTimeLite(c.span), c.lite) << c.time;
        EXPECT_EQ(UIUtils::FormatTimeLiteWithDay(c.span), c.withDay) << c.time;
    }
    // Seconds as a number: to the nearest millisecond, then the span's whole parts.
    EXPECT_EQ(UIUtils::FormatTime(3725.0), "1:02:05");
    // 59.9996 seconds are 59999.6 ms, rounded to 60000, a full minute. 59.9994 are 59999.4 ms,
    // rounded to 59999, whose whole seconds are 59. The rounding happens once, at the millisecond,
    // and the parts are then cut.
    EXPECT_EQ(UIUtils::FormatTime(59.9996), "01:00");
    EXPECT_EQ(UIUtils::FormatTime(59.9994), "00:59");
    // NaN and numbers too large for a span are refused with an exception and do not turn into some
    // arbitrary time.
    EXPECT_THROW((void)UIUtils::FormatTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW((void)UIUtils::FormatTime(1e300), std::invalid_argument);
}

TEST(PixelDragThresholdFixTest, ScalesWithTheDensityRoundingHalvesToEven) {
    struct Case {
        float dpi;
        int referenceDpi;
        float referenceDrag;
        int expected;
    };
    const Case cases[] = {
        {480, 100, 8, 38},      // 38.4
        {100, 100, 8, 8},       //
        {96, 100, 8, 8},        // 7.68
        {106.25f, 100, 8, 8},   // 8.5: to the even 8
        {118.75f, 100, 8, 10},  // 9.5: to the even 10
        {131.25f, 100, 8, 10},  // 10.5
        {160, 160, 10, 10},     // a scene's own reference
        {0.5f, 100, 8, 0},      // 0.04
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelDragThresholdFix::Threshold(c.dpi, c.referenceDpi, c.referenceDrag), c.expected)
            << c.dpi << " dpi";
    }
}

// Adds nothing to the base; it gives the tests that need a scene a suite of their own, as
// googletest does not let TEST and TEST_F share one suite name.
class UIKitSceneTest : public EngineTest::PlayerTest {};

// The density is set before the component is added, because the threshold is expected right after
// AddComponent, with no frame in between. The event system is on the object first for the same
// reason. Without arguments the result matches a reference of 100 dpi and 8 pixels; the second
// component brings its own reference: 300 / 150 * 10 = 20.
TEST_F(UIKitSceneTest, DragThresholdIsSetOnTheEventSystemWhenCreated) {
    Engine::Screen::SetDpi(480);
    Engine::GameObject* o = Engine::Scene::CreateObject("EventSystem");
    auto* events = o->AddComponent<Engine::EventSystem>();
    o->AddComponent<PixelDragThresholdFix>();
    EXPECT_EQ(events->pixelDragThreshold(), 38);
    Engine::Screen::SetDpi(300);
    o->AddComponent<PixelDragThresholdFix>(150, 10.0f);
    EXPECT_EQ(events->pixelDragThreshold(), 20);
}

TEST_F(UIKitSceneTest, APowerUpBuyShowsItsPurpleTextOnTop) {
    Engine::GameObject* canvas = Engine::Scene::CreateObject("Canvas");
    // The canvas gets its tag before the text is shown, so that there is a tagged canvas for the
    // text to go to.
    canvas->tag(FloatingText::kCanvasTag);
    Engine::GameObject* text = UIUtils::ShowPowerupBuyFloatingText("+1 bomb", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(text, nullptr);
    auto* label = text->GetComponent<Engine::RichLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "+1 bomb");
    EXPECT_FLOAT_EQ(label->fontSize(), 80.0f);
    // Colour channels run from 0 to 1, so each byte is divided by 255: 0x9E is 158 and becomes
    // about 0.62.
    EXPECT_EQ(label->color(), Engine::Color(0x9E / 255.0f, 0x78 / 255.0f, 0xE8 / 255.0f, 1.0f));
    // On top means last among the canvas's children, hence the index childCount - 1.
    EXPECT_EQ(text->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
}

TEST_F(UIKitSceneTest, SafeAreaSetsThePanelsAnchorsWhenItChanges) {
    Engine::Screen::SetSize(1000, 2000);
    Engine::GameObject* canvas = Engine::Scene::CreateObject("Canvas");
    Engine::GameObject* panelObject = Engine::Scene::CreateObject("Panel");
    panelObject->transform()->SetParent(canvas->transform(), false);
    Engine::RectTransform* panel = Engine::RectTransform::Require(*panelObject);
    auto* bounds = canvas->AddComponent<SetCanvasBounds>();
    bounds->panel = panel;
    // The remembered area starts as an empty rectangle, which differs from the real screen, so the
    // first frame counts as a change and sets the anchors even on a screen without a notch.
    EXPECT_EQ(bounds->lastSafeArea(), Engine::Rect(0, 0, 0, 0));

    Frames(1);
    EXPECT_EQ(panel->anchorMin(), Engine::Vector2(0, 0));
    EXPECT_EQ(panel->anchorMax(), Engine::Vector2(1, 1));
    EXPECT_EQ(bounds->lastSafeArea(), Engine::Rect(0, 0, 1000, 2000));

    // Unchanged: the anchors are left alone.
    panel->anchorMin({0.2f, 0.2f});
    Frames(1);
    EXPECT_EQ(panel->anchorMin(), Engine::Vector2(0.2f, 0.2f));

    // A notch at the top and a bar at the bottom.
    Engine::Screen::SetSafeArea({0, 100, 1000, 1800});
    Frames(1);
    // Anchors are shares of the screen: the area starts at 100 / 2000 = 0.05 and ends at (100 +
    // 1800) / 2000 = 0.95. The width is fully covered, so x stays 0 to 1.
    EXPECT_EQ(panel->anchorMin(), Engine::Vector2(0, 0.05f));
    EXPECT_EQ(panel->anchorMax(), Engine::Vector2(1, 0.95f));
}

// The canvas and the camera entity can come in either order. The first part creates the canvas
// while no camera entity exists and expects the settings as soon as SetCamera makes one; the
// second part creates the canvas when the entity is already there. The size is taken from the
// Camera component on the tagged object.
TEST_F(UIKitSceneTest, TheCameraEntityGetsItsOrthographicSettingsNowOrWhenItComes) {
    Engine::Screen::SetSize(1000, 2000);
    Engine::GameObject* cameraObject = Engine::Scene::CreateObject("Main Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->AddComponent<Engine::Camera>()->orthographicSize(10.3f);
    GameContext& game = Contexts::sharedInstance().game();

    const auto makeCanvas = [] {
        Engine::GameObject* o = Engine::Scene::CreateObject("Canvas");
        auto* scaler = o->AddComponent<Engine::CanvasScaler>();
        scaler->referenceResolution({1080, 1920});
        return o->AddComponent<SetCanvasBounds>();
    };
    // Later: the entity that enters the camera group.
    makeCanvas();
    // Lets the canvas component start before the entity appears; that makes this the waiting case.
    Frames(1);
    GameEntity* camera = game.SetCamera(TransformRef(cameraObject->transform()));
    ASSERT_TRUE(camera->hasOrthographic());
    EXPECT_FLOAT_EQ(camera->orthographic().size, 10.3f);
    EXPECT_FLOAT_EQ(camera->orthographic().zoom, 1.0f);
    // The reference aspect over the screen's: 1080 / 1920 = 0.5625, divided by 1000 / 2000 = 0.5,
    // gives 1.125.
    EXPECT_FLOAT_EQ(camera->orthographic().multiplier, (1080.0f / 1920.0f) / 0.5f);

    // Now: the entity that exists; settings it has already are kept.
    camera->ReplaceOrthographic(4.0f, 2.0f, 3.0f);
    makeCanvas();
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic().size, 4.0f);
    camera->RemoveOrthographic();
    makeCanvas();
    Frames(1);
    ASSERT_TRUE(camera->hasOrthographic());
    EXPECT_FLOAT_EQ(camera->orthographic().size, 10.3f);
}

// Pressing hides the container and background and turns the blocker on; releasing reverses all
// three. Presses are not counted: after two downs a single up brings the screen back, and the
// second down sends no event. A down after the release is a new press and sends the second event.
TEST_F(UIKitSceneTest, ShowBoardButtonHidesTheScreenWhileHeldAndSendsOneEventPerPress) {
    std::vector<AnalyticsGameUtils::Call> calls;
    AnalyticsGameUtils::SetRecorder([&](const AnalyticsGameUtils::Call& c) { calls.push_back(c); });
    Engine::GameObject* container = Engine::Scene::CreateObject("Container");
    Engine::GameObject* background = Engine::Scene::CreateObject("Background");
    Engine::GameObject* blocker = Engine::Scene::CreateObject("Blocker");
    // Starts off, so that the press can be seen to turn it on.
    blocker->SetActive(false);
    auto* button = Engine::Scene::Create<ShowBoardButton>("ShowBoard");
    button->container = container;
    button->background = background;
    button->inputBlocker = blocker;

    Engine::PointerEventData data;
    button->OnPointerDown(data);
    EXPECT_FALSE(container->activeSelf());
    EXPECT_FALSE(background->activeSelf());
    EXPECT_TRUE(blocker->activeSelf());
    button->OnPointerDown(data);  // a second finger: no second event
    button->OnPointerUp(data);
    EXPECT_TRUE(container->activeSelf());
    EXPECT_TRUE(background->activeSelf());
    EXPECT_FALSE(blocker->activeSelf());
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    const AnalyticsGameUtils::Call showBoard{"SendUIEvent", {"show_board", "ShowBoardButton"}};
    EXPECT_THAT(calls, ElementsAre(showBoard, showBoard));
    // The recorder refers to the local list, so it has to go before the test returns; a later
    // event would otherwise write to a vector that no longer exists.
    AnalyticsGameUtils::SetRecorder(nullptr);
}

TEST_F(UIKitSceneTest, ToggleButtonSwitchesItsFirstChildsSprite) {
    Engine::GameObject* o = Engine::Scene::CreateObject("Toggle");
    Engine::GameObject* child = Engine::Scene::CreateObject("Icon");
    child->transform()->SetParent(o->transform(), false);
    auto* image = child->AddComponent<Engine::Image>();
    // Added after the child with its image is in place, since the target image is expected right
    // away, without a frame. The sprites can follow later, as they are read only when Toggle runs.
    auto* toggle = o->AddComponent<ToggleButton>();
    toggle->onSprite = Engine::Sprite::Solid("on", 4, 4);
    toggle->offSprite = Engine::Sprite::Solid("off", 4, 4);
    EXPECT_EQ(toggle->targetImage(), image);
    toggle->Toggle(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(image->sprite(), toggle->onSprite);
    toggle->Toggle(false);
    EXPECT_EQ(image->sprite(), toggle->offSprite);

    // Without a child there is nothing to switch: logged, and Toggle only keeps the state.
    auto* lone = Engine::Scene::Create<ToggleButton>("Lone");
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "needs a child"));
    lone->Toggle(true);
    EXPECT_TRUE(lone->isOn());
    // Has only to return; no result is checked.
    NativeReviewRequest().RequestReview();
}

// States are named groups of objects plus callbacks. SetState switches the objects of the chosen
// state on and those of the others off, then the callbacks report it. The callbacks of the states
// going off come before the one going on, whatever order the actions were added in: going to a
// gives "b off", then "a on". An action is tied to a state with objects, so c's stays silent even
// when c is chosen.
TEST_F(UIKitSceneTest, StateControllerShowsOneStateAndTellsEveryActionOfAStateWithObjects) {
    Engine::GameObject* a1 = Engine::Scene::CreateObject("a1");
    Engine::GameObject* a2 = Engine::Scene::CreateObject("a2");
    Engine::GameObject* b1 = Engine::Scene::CreateObject("b1");
    std::vector<std::string> calls;
    // Builds a callback that logs its label. The label is copied into it because the parameter is
    // gone once note returns, while the list is held by reference so that all callbacks write to
    // the same one.
    const auto note = [&](std::string what) {
        return [&calls, what](bool on) { calls.push_back(what + (on ? " on" : " off")); };
    };
    UIStateController states;
    states.AddState("a", {a1});
    states.AddState("b", {b1});
    states.AddState("a", {a2});  // appended
    states.AddEnableAction("b", note("b"));
    states.AddEnableAction("a", note("a"));
    states.AddEnableAction("c", note("c"));  // no objects: never called

    states.SetState("b");
    EXPECT_EQ(states.GetState(), "b");
    EXPECT_FALSE(a1->activeSelf());
    EXPECT_FALSE(a2->activeSelf());
    EXPECT_TRUE(b1->activeSelf());
    // The first switch, with no state before it, still tells a that it is off.
    EXPECT_THAT(calls, ElementsAre("a off", "b on"));

    calls.clear();
    states.SetState("a");
    EXPECT_TRUE(a1->activeSelf() && a2->activeSelf());
    EXPECT_FALSE(b1->activeSelf());
    EXPECT_THAT(calls, ElementsAre("b off", "a on"));

    // A state without objects: everything else off, and it becomes the current state.
    calls.clear();
    states.SetState("c");
    EXPECT_EQ(states.GetState(), "c");
    EXPECT_FALSE(a1->activeSelf() || b1->activeSelf());
    EXPECT_THAT(calls, ElementsAre("a off", "b off"));
}

using UIUtilsGameTest = GameTestSupport::GameTest;

// Repeated calls reuse one entity for the popup and one for the dialog and overwrite their fields,
// so at most one of each exists. Each call still asks for its menu to be presented again, even
// when the entity was already there.
TEST_F(UIUtilsGameTest, GenericPopupAndDialogAreFilledOnOneEntityEachAndPresented) {
    game.Boot();
    UiContext& ui = game.contexts().ui();
    int pressed = 0;
    auto sprite = Engine::Sprite::Solid("picture", 4, 4);
    UIUtils::ShowCustomPopup(
        "Title", "Body", sprite, "OK", [&] { ++pressed; }, false);
    UiEntity* popup = ui.genericPopupEntity();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText().value, "Title");
    EXPECT_EQ(popup->infoText().value, "Body");
    EXPECT_EQ(popup->buttonText().value, "OK");
    EXPECT_EQ(popup->infoImage().sprite, sprite);
    EXPECT_FALSE(popup->isCloseButton());
    // The stored action is run by hand, in place of a press on the button.
    popup->buttonAction().value();
    EXPECT_EQ(pressed, 1);

    // Every field has to be replaced, the empty ones too: a null sprite and a null action must
    // clear the earlier picture and callback, or the second popup would carry the first one's.
    UIUtils::ShowCustomPopup("Again", "Other", nullptr, "Go", nullptr, true);
    EXPECT_EQ(ui.genericPopupEntity(), popup);
    EXPECT_EQ(popup->titleText().value, "Again");
    EXPECT_EQ(popup->infoImage().sprite, nullptr);
    EXPECT_FALSE(popup->buttonAction().value);
    EXPECT_TRUE(popup->isCloseButton());

    UIUtils::ShowCustomDialog("Video failed to load. Try again later.");
    UiEntity* dialog = ui.genericDialogEntity();
    ASSERT_NE(dialog, nullptr);
    UIUtils::ShowCustomDialog("Second");
    EXPECT_EQ(ui.genericDialogEntity(), dialog);
    EXPECT_EQ(dialog->infoText().value, "Second");
    // One popup and one dialog after two calls of each.
    EXPECT_EQ(ui.count(), 2);

    UIUtils::SetSelectedItem("theme_1");
    UIUtils::SetSelectedItem("theme_2");
    EXPECT_EQ(ui.selectedItem().id, "theme_2");
    // The selected item adds a third entity, and choosing another item changes that one instead of
    // adding a fourth.
    EXPECT_EQ(ui.count(), 3);

    // Keeps only the two menus under test, so that requests made by booting the game do not matter
    // here. What is left has to match in number and order.
    std::vector<Request> shown;
    for (const Request& r : game.MenuRequests()) {
        if (r.menu == "GenericPopup" || r.menu == "GenericDialog") {
            shown.push_back(r);
        }
    }
    EXPECT_THAT(shown, ElementsAre(Request{Request::Kind::Present, "GenericPopup", false},
                                   Request{Request::Kind::Present, "GenericPopup", false},
                                   Request{Request::Kind::Present, "GenericDialog", false},
                                   Request{Request::Kind::Present, "GenericDialog", false}));
}

}  // namespace
