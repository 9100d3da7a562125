// The tutorial overlay on a scene of its own: the highlight test over pivots and paddings, the
// shade's layout, a step's widgets, the hand and the next button on real time, the video, the
// touch pass-through over a UI ray-cast, the next button's wiring and the record helpers.

#include "framework/tutorial/TutorialPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/tutorial/ClickHandler.h"
#include "framework/tutorial/DownHandler.h"
#include "framework/tutorial/ITutorialService.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "framework/tutorial/TutorialUtil.h"
#include "framework/tutorial/UpHandler.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using namespace Corvane::Framework::Services::Tutorial;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using ::testing::ElementsAre;

// A 1 x 1 PNG: enough for a sprite resource.
constexpr std::uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
    0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x0f, 0x04, 0x00, 0x09, 0xfb, 0x03,
    0xfd, 0xfb, 0x5e, 0x6b, 0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// All four anchors sit at the middle, so the position is counted from the parent's centre and the
// size is the real size, not an addition to a stretched one. A pivot other than 0.5 moves the
// rectangle about that position: with pivot 0 and width 200 it reaches from x to x + 200.
TransfomData Centred(float x, float y, float w, float h, float px = 0.5f, float py = 0.5f) {
    TransfomData t;
    t.positionX = x;
    t.positionY = y;
    t.sizeX = w;
    t.sizeY = h;
    t.anchorMinX = t.anchorMinY = t.anchorMaxX = t.anchorMaxY = 0.5f;
    t.pivotX = px;
    t.pivotY = py;
    return t;
}

// Counts the next steps asked of it.
class CountingTutorial final : public Corvane::Framework::Core::Services::Base::AbstractService,
                               public ITutorialService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    bool TriggerStepWithEventName(const std::string&) override { return false; }
    // Reports success, so the caller sees a step that was triggered. The other queries answer
    // false or empty and take no part in the count.
    bool TriggerNextStep() override {
        ++nextSteps;
        return true;
    }
    bool IsInsideHighlight(Vector2) override { return false; }
    bool IsTutorialDone() override { return false; }
    bool IsEventDone(const std::string&) override { return false; }
    bool IsEventForcedToTrigger(const std::string&) override { return false; }
    void SetPaddingValue(float) override {}
    void SetByPass(bool) override {}
    std::string GetTriggeredEventName() override { return {}; }
    int nextSteps = 0;
};

// The rect transform is made sure of before parenting. Passing false to SetParent keeps the local
// values instead of the world placement, so the child sits relative to its parent. The scene holds
// the object, and the returned pointer does not own it.
GameObject* Child(GameObject* parent, const char* name, Vector2 size = {100.0f, 100.0f}) {
    GameObject* o = Engine::Scene::CreateObject(name);
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    rect->sizeDelta(size);
    return o;
}

// The overlay on a 1080 x 1920 screen, canvas units as pixels: the popup with the highlight (its
// shade and the blocking object with the three handlers), the picture, the video with its screen,
// the dialogue, the hand and the next button; the panel on the canvas. Resources come from a
// folder holding the sprite "Pic" and the video "clip.mp4".
class TutorialPanelTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        Engine::Screen::SetSize(1080, 1920);
        player.emplace();
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete on disk before the resource folder is set.
        std::ofstream(resources.Path() / "Pic.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
        // The content is plain text. The video test looks at the player's state, its address and
        // its texture, and not at decoded frames.
        std::ofstream(resources.Path() / "clip.mp4") << "not a real video";
        Engine::Resources::SetFolder(resources.Path());

        Engine::Scene::Create<Engine::EventSystem>("EventSystem");
        root = Engine::Scene::CreateObject("TutorialCanvas");
        // The canvas stays inactive while it is put together and is switched on at the end, so the
        // panel first becomes active with its popup and widgets already in place.
        root->SetActive(false);
        canvas = root->AddComponent<Engine::Canvas>();
        scaler = root->AddComponent<Engine::CanvasScaler>();
        GameObject* popupObject = Child(root, "TutorialPopup");
        auto* rect = popupObject->GetComponent<Engine::RectTransform>();
        // Anchors from 0 to 1 with a size delta of 0 stretch the popup over the whole canvas, so
        // its children placed about the centre are centred on the screen too.
        rect->anchorMin({0.0f, 0.0f});
        rect->anchorMax({1.0f, 1.0f});
        rect->sizeDelta({0.0f, 0.0f});
        // The popup starts hidden. OnTutorialStep is what shows it, and OnTutorialStepEnd hides it
        // again.
        popupObject->SetActive(false);
        popup = popupObject->AddComponent<TutorialPopup>();

        highlight = Child(popupObject, "Highlight");
        shade = highlight->AddComponent<ShadeMaskController>();
        shade->canvas = canvas;
        shade->material = std::make_shared<Engine::Material>("Shade");
        shade->color = Engine::Color(0.0f, 0.0f, 0.0f, 0.75f);
        // Starts equal to the scaler's present mode, so the first frame sees no change of mode. A
        // difference between the two is what triggers a new layout.
        shade->matchModeOld = scaler->screenMatchMode();
        // Reaches 2000 units to each side of the highlight's centre. The screen is 1080 x 1920, so
        // it is still covered when the highlight lies away from the middle.
        blocker = Child(highlight, "Blocker", {4000.0f, 4000.0f});
        // The image is fully transparent but remains a ray-cast target, so the object can catch
        // presses without being seen.
        blocker->AddComponent<Engine::Image>()->color(Engine::Color::clear());
        blocker->AddComponent<ClickHandler>();
        blocker->AddComponent<DownHandler>();
        blocker->AddComponent<UpHandler>();

        GameObject* picture = Child(popupObject, "TutorialImage");
        popup->tutorialImage = picture->AddComponent<Engine::Image>();
        GameObject* video = Child(popupObject, "Video");
        popup->videoPlayer = video->AddComponent<Engine::VideoPlayer>();
        // The picture that shows the video is the first child of the player's object, and the
        // video test finds it by that position.
        Child(video, "Screen")->AddComponent<Engine::RawImage>();
        popup->dialogue = Child(popupObject, "Dialogue");
        popup->dialogue->AddComponent<Engine::Image>();
        popup->hand = Child(popupObject, "Hand");
        // The hand is drawn over the widget it points at, so it must not take the press meant for
        // that widget.
        popup->hand->AddComponent<Engine::Image>()->raycastTarget(false);
        GameObject* next = Child(popupObject, "NextButton");
        next->AddComponent<Engine::Image>();
        popup->nextButton = next->AddComponent<Engine::Button>();
        popup->highlight = highlight;

        panel = root->AddComponent<TutorialPanel>();
        // The panel gets its widgets through the popup, so this has to be set before the root is
        // activated.
        panel->popup = popup;
        root->SetActive(true);
        // One frame passes before the test body, so the start-up work of the components is done by
        // then.
        Step();
    }
    void TearDown() override {
        // The time scale is global, and a paused step sets it to 0. Without this reset, the next
        // test could begin with the game's time standing still.
        Engine::Time::timeScale(1.0f);
        player.reset();
        SingletonTest::TearDown();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            player->Step(1.0f / 60.0f);
        }
    }
    // A step with only a highlight of that placement.
    static TutorialStepData HighlightStep(const TransfomData& where) {
        TutorialStepData step;
        step.isHighlightActive = true;
        step.hlTransform = where;
        // A fraction of the canvas and not a pixel count: on a 1080 wide upright screen, 0.1 gives
        // 0.1 * 1080 / 2 = 54 pixels.
        step.hlCurveRadius = 0.1f;
        step.hlFeather = 0.25f;
        return step;
    }
    // The names come in sibling order, so comparing them with ElementsAre checks the order as well
    // as the set.
    static std::vector<std::string> ChildNames(const GameObject& object) {
        std::vector<std::string> names;
        for (Engine::Transform* child : object.transform()->children()) {
            names.push_back(child->gameObject()->name());
        }
        return names;
    }
    // The screen point of a canvas point given from the canvas's centre.
    static Vector2 Screen(float x, float y) { return {540.0f + x, 960.0f + y}; }

    // Declared ahead of the player, so it is opened earlier and destroyed later, and log lines
    // from the player's whole life are caught. The temporary folder also outlives the player this
    // way.
    Engine::ScopedLogCapture capture;
    TestSupport::TempDir resources;
    std::optional<Engine::Player> player;
    // These pointers do not own their objects. They become invalid once the root is destroyed, so
    // a test that destroys it must not use them afterwards.
    GameObject* root = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasScaler* scaler = nullptr;
    TutorialPopup* popup = nullptr;
    GameObject* highlight = nullptr;
    GameObject* blocker = nullptr;
    ShadeMaskController* shade = nullptr;
    TutorialPanel* panel = nullptr;
};

// The panel's own references are filled from the popup during activation. The tests below reach
// the widgets through either of the two, so both must name the same objects.
TEST_F(TutorialPanelTest, InstanceIsTheScenesPanelAndItCopiesThePopupsWidgets) {
    EXPECT_EQ(TutorialPanel::Instance(), panel);
    EXPECT_EQ(panel->highlight.Get(), highlight);
    EXPECT_EQ(panel->nextButton.Get(), popup->nextButton.Get());
    EXPECT_EQ(panel->videoPlayer.Get(), popup->videoPlayer.Get());
    EXPECT_EQ(panel->hand.Get(), popup->hand.Get());
}

// The accepted area shrinks by d * (1 - pivot) on both sides of each axis, edges included.
TEST_F(TutorialPanelTest, IsInsideHighlightHoldsTheBoundsOfThePivotAndPadding) {
    struct Case {
        const char* name;
        Vector2 pivot;
        float padding;
        float x;  // from the highlight's pivot, on the screen
        float y;
        bool inside;
    };
    // The highlight is 200 x 100. Centred with padding 20, each side loses 20 * 0.5 = 10, so x
    // runs to 90 and y to 40, and 41 is out. With pivot 0 the loss is the full 20, so x runs from
    // 20 to 180. With pivot 1 it is 0, so the far corner at -200, -100 still counts. Padding -20
    // adds 10 a side, so 109 lies inside the bound of 110.
    const Case cases[] = {
        {"centred, 85 right", {0.5f, 0.5f}, 20.0f, 85.0f, 0.0f, true},
        {"centred, 95 right", {0.5f, 0.5f}, 20.0f, 95.0f, 0.0f, false},
        {"centred, on the bound right", {0.5f, 0.5f}, 20.0f, 90.0f, 0.0f, true},
        {"centred, on the bound left", {0.5f, 0.5f}, 20.0f, -90.0f, 0.0f, true},
        {"centred, past the bound up", {0.5f, 0.5f}, 20.0f, 0.0f, 41.0f, false},
        {"centred, no padding, the edge", {0.5f, 0.5f}, 0.0f, 100.0f, 50.0f, true},
        {"pivot 0, inset left", {0.0f, 0.0f}, 20.0f, 19.0f, 50.0f, false},
        {"pivot 0, the left bound", {0.0f, 0.0f}, 20.0f, 20.0f, 50.0f, true},
        {"pivot 0, the right bound", {0.0f, 0.0f}, 20.0f, 180.0f, 50.0f, true},
        {"pivot 0, past the right bound", {0.0f, 0.0f}, 20.0f, 181.0f, 50.0f, false},
        {"pivot 1, no inset", {1.0f, 1.0f}, 20.0f, -200.0f, -100.0f, true},
        {"negative padding widens", {0.5f, 0.5f}, -20.0f, 109.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The highlight is placed away from the centre, so a test that ignored its position would
        // give wrong answers. The same offset is added to the point below.
        const TutorialStepData step =
            HighlightStep(Centred(30.0f, -40.0f, 200.0f, 100.0f, c.pivot.x, c.pivot.y));
        panel->OnTutorialStep(&step);
        // Screen assumes the 1080 x 1920 size, whose centre is 540, 960. For the first row the
        // point is 540 + 30 + 85 = 655 across and 960 - 40 = 920 up.
        EXPECT_EQ(panel->IsInsideHighlight(Screen(30.0f + c.x, -40.0f + c.y), c.padding), c.inside);
    }
}

TEST_F(TutorialPanelTest, UpdateMaskTilesTheCanvasAroundTheHighlightInPortraitAndLandscape) {
    struct Case {
        const char* name;
        int width;
        int height;
        float radiusInPixels;
    };
    // r from the canvas width on an upright screen, from its height on a lying one.
    for (const Case& c : {Case{"portrait", 1080, 1920, 54.0f}, Case{"landscape", 1920, 1080, 54.0f}}) {
        SCOPED_TRACE(c.name);
        Engine::Screen::SetSize(c.width, c.height);
        // A frame runs after the resize, so the canvas has its new size by the time the layout is
        // computed.
        Step();
        const TutorialStepData step = HighlightStep(Centred(100.0f, -200.0f, 300.0f, 200.0f));
        panel->OnTutorialStep(&step);
        // Both orientations give 54, because the shorter side is 1080 in each: 0.1 * 1080 / 2.
        // Taking the width in both cases would give 96 for the lying screen.
        EXPECT_EQ(shade->radiusInPixels, c.radiusInPixels);
        const float r = c.radiusInPixels;
        const float cw = static_cast<float>(c.width);
        const float ch = static_cast<float>(c.height);
        // The pieces are sized by their local scale, so the expected scales below read as widths
        // and heights in pixels.
        auto scale = [](const Engine::Ref<GameObject>& o) { return o->transform()->localScale(); };
        auto at = [](const Engine::Ref<GameObject>& o) { return Vector2(o->transform()->localPosition()); };
        // A negative scale mirrors a piece, so corners facing different ways differ in the signs
        // of x and y while their size stays r.
        EXPECT_EQ(scale(shade->cornerUpperLeft), Vector3(-r, r, r));
        // Positions are relative to the highlight's centre: half of 300 to the left and half of
        // 200 up.
        EXPECT_EQ(at(shade->cornerUpperLeft), Vector2(-150.0f, 100.0f));
        EXPECT_EQ(scale(shade->cornerBottomRight), Vector3(r, -r, r));
        // The left edge is turned by 90 degrees, so its x scale of 200 is the highlight's height
        // and its y scale is the thickness r.
        EXPECT_EQ(scale(shade->edgeLeft), Vector3(200.0f, r, 1.0f));
        // Angles are read back from a rotation through conversions that round, hence the
        // tolerance. The right edge's 270 is the same as -90.
        EXPECT_NEAR(shade->edgeLeft->transform()->localRotation().eulerAngles().z, 90.0f, 1e-3f);
        EXPECT_NEAR(shade->edgeRight->transform()->localRotation().eulerAngles().z, 270.0f, 1e-3f);
        EXPECT_EQ(scale(shade->center), Vector3(300.0f, 200.0f, 1.0f));
        // In portrait the width is (1080 - 300) / 2 + 100 - 54 = 436. The highlight's left side is
        // at 100 - 150 = -50 and the corner takes it to -104, from where 436 reaches the canvas's
        // side at -540. The height is the canvas plus twice the offset of 200, so a piece centred
        // on the highlight still covers the full height.
        EXPECT_EQ(scale(shade->outerLeft), Vector3((cw - 300.0f) / 2.0f + 100.0f - r, ch + 400.0f, 1.0f));
        EXPECT_EQ(at(shade->outerLeft), Vector2(-150.0f - r, 0.0f));
        // The offset counts the other way on the right: 390 - 100 - 54 = 236, which runs from 250
        // + 54 = 304 to the side at 540.
        EXPECT_EQ(scale(shade->outerRight), Vector3((cw - 300.0f) / 2.0f - 100.0f - r, ch + 400.0f, 1.0f));
        // The top piece spans the highlight and both corners, 300 + 108 = 408 wide. In portrait
        // its height is 860 + 200 - 54 = 1006, and the bottom piece gets 860 - 200 - 54 = 606,
        // since the highlight sits 200 below the centre.
        EXPECT_EQ(scale(shade->outerTop),
                  Vector3(300.0f + 2.0f * r, (ch - 200.0f) / 2.0f + 200.0f - r, 1.0f));
        EXPECT_EQ(scale(shade->outerBottom),
                  Vector3(300.0f + 2.0f * r, (ch - 200.0f) / 2.0f - 200.0f - r, 1.0f));
        EXPECT_EQ(at(shade->outerBottom), Vector2(0.0f, -100.0f - r));
        EXPECT_EQ(shade->material->GetFloat("_Feather"), 0.25f);
        EXPECT_EQ(shade->material->GetColor("_Color"), shade->color);
    }
    // Every piece is a picture that lets ray-casts through.
    int pieces = 0;
    // The layout has run twice by now, once for each orientation, so the count of 13 also shows
    // that a second layout reuses the pieces and adds none.
    for (Engine::Transform* child : highlight->transform()->children()) {
        // The blocking object is a child of the highlight with an image as well, but it has to
        // receive ray-casts, so it is left out of the check.
        if (auto* image = child->gameObject()->GetComponent<Engine::Image>();
            image && child->gameObject() != blocker) {
            EXPECT_FALSE(image->raycastTarget()) << child->gameObject()->name();
            EXPECT_EQ(image->material(), shade->material);
            ++pieces;
        }
    }
    EXPECT_EQ(pieces, 13);
}

// The new radius acts as a marker: 0.1 gives 54 and 0.2 gives 108, so the pixel value tells
// whether the layout was computed again.
TEST_F(TutorialPanelTest, AChangeOfTheScalersMatchModeLaysTheShadeOutAgain) {
    const TutorialStepData step = HighlightStep(Centred(0.0f, 0.0f, 300.0f, 200.0f));
    panel->OnTutorialStep(&step);
    shade->radius = 0.2f;  // a change UpdateMask has not seen yet
    Step();
    // A frame without a change of mode does no new layout, so the radius already assigned has no
    // effect yet.
    EXPECT_EQ(shade->radiusInPixels, 54);
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    Step();
    EXPECT_EQ(shade->radiusInPixels, 108);
    // The new mode is remembered, so the next frame compares equal and does not lay out again.
    EXPECT_EQ(shade->matchModeOld, Engine::CanvasScaler::ScreenMatchMode::Expand);
}

TEST_F(TutorialPanelTest, OnTutorialStepSetsUpEachWidgetWithItsNamedChildren) {
    TutorialStepData step = HighlightStep(Centred(0.0f, -300.0f, 400.0f, 300.0f));
    step.isDialogueActive = true;
    step.dImage.imageDataPath = "Pic";
    step.dImage.color = Engine::Color(0.2f, 0.2f, 0.3f, 1.0f);
    step.dImage.imageTransform = Centred(0.0f, 400.0f, 900.0f, 400.0f);
    TextData text;
    text.textString = "<b>Hello</b>";
    text.fontSize = 48.0f;
    text.alignment = 514;
    text.textTransform = Centred(0.0f, 100.0f, 800.0f, 100.0f);
    // Three texts and two pictures make the numbering visible in the names of the children.
    step.textDatas = std::vector<TextData>{text, text, text};
    ImageData picture;
    picture.imageDataPath = "Pic";
    picture.color = Engine::Color::white();
    picture.rotationZ = 30.0f;
    step.imageDatas = std::vector<ImageData>{picture, picture};
    step.isNextButtonActive = true;
    step.nbImage.imageDataPath = "Pic";
    step.nbImage.imageTransform = Centred(0.0f, -600.0f, 300.0f, 120.0f);
    step.nbText = text;
    step.nbShowDelay = 0.5f;
    step.isImageActive = true;
    step.imageData = picture;
    // With the game paused, the wait for the next button below has to run on real time to finish
    // at all.
    step.isGamePaused = true;

    panel->OnTutorialStep(&step);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(highlight->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    // Texts come before pictures. Their names count from 1 while the picture names count from 0,
    // so code that looks a child up by name must follow both rules.
    EXPECT_THAT(ChildNames(*panel->dialogue), ElementsAre("Info1", "Info2", "Info3", "Image0", "Image1"));
    const auto* info =
        panel->dialogue->transform()->GetChild(0)->gameObject()->GetComponent<Engine::RichLabel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), "<b>Hello</b>");
    EXPECT_EQ(info->fontSize(), 48.0f);
    EXPECT_TRUE(info->wordWrap());
    EXPECT_EQ(info->alignment(), Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
    EXPECT_EQ(panel->dialogue->GetComponent<Engine::RectTransform>()->sizeDelta(), Vector2(900.0f, 400.0f));
    EXPECT_EQ(panel->dialogue->GetComponent<Engine::Image>()->color(), step.dImage.color);
    // Index 4 is the second picture, after three texts and one picture.
    EXPECT_NEAR(panel->dialogue->transform()->GetChild(4)->localRotation().eulerAngles().z, 30.0f, 1e-3f);
    EXPECT_THAT(ChildNames(*panel->nextButton->gameObject()), ElementsAre("NextButtonText"));
    EXPECT_TRUE(panel->tutorialImage->gameObject()->activeSelf());
    // The step leaves the hand and video flags unset, so their objects are hidden and not left in
    // their former state.
    EXPECT_FALSE(panel->hand->activeSelf());
    EXPECT_FALSE(panel->videoPlayer->gameObject()->activeSelf());

    // The next button waits for its delay in real time, the game's time standing still.
    EXPECT_FALSE(panel->nextButton->gameObject()->activeSelf());
    // 20 frames are about 0.33 seconds, short of the delay of 0.5.
    Step(20);
    EXPECT_FALSE(panel->nextButton->gameObject()->activeSelf());
    // 35 frames in total are about 0.58 seconds, past the delay.
    Step(15);
    EXPECT_TRUE(panel->nextButton->gameObject()->activeSelf());

    // The next step replaces the children (the old ones go at the frame's end) and hides what it
    // does not use.
    TutorialStepData plain = HighlightStep(Centred(0.0f, 0.0f, 100.0f, 100.0f));
    plain.isDialogueActive = true;
    plain.textDatas = std::vector<TextData>{text};
    panel->OnTutorialStep(&plain);
    Step();
    EXPECT_THAT(ChildNames(*panel->dialogue), ElementsAre("Info1"));
    // The new step has no next button, so the button shown by the step before is hidden again and
    // loses its text child.
    EXPECT_FALSE(panel->nextButton->gameObject()->activeSelf());
    EXPECT_TRUE(ChildNames(*panel->nextButton->gameObject()).empty());
    EXPECT_FALSE(panel->tutorialImage->gameObject()->activeSelf());
    // The pause belongs to the step that asked for it: a following step without the flag sets the
    // time running again.
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    panel->OnTutorialStepEnd();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(TutorialPanelTest, TheHandMovesOnRealTimeWhileTheGameIsPausedAndStopsAfterItsPass) {
    TutorialStepData step;
    step.isGamePaused = true;
    step.isHandActive = true;
    step.hImageData.imageTransform = Centred(0.0f, 0.0f, 100.0f, 120.0f);
    step.hAnimType = AnimationType::MOVE;
    step.hAnimDuration = 1.0f;
    step.hStartX = -100.0f;
    step.hStartY = 0.0f;
    step.hEndX = 100.0f;
    step.hEndY = 200.0f;
    panel->OnTutorialStep(&step);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    auto* hand = panel->hand->GetComponent<Engine::RectTransform>();
    // The hand is put at its start value within the call itself, before a frame has run, so it
    // does not flash at its former place.
    EXPECT_EQ(hand->anchoredPosition(), Vector2(-100.0f, 0.0f));
    // 30 frames are half of the pass of one second, so x is -100 + 200 / 2 = 0 and y is 200 / 2 =
    // 100. One frame moves x by about 3.3, so a tolerance of 1 would notice a frame too many or
    // too few.
    Step(30);
    EXPECT_NEAR(hand->anchoredPosition().x, 0.0f, 1.0f);
    EXPECT_NEAR(hand->anchoredPosition().y, 100.0f, 1.0f);
    EXPECT_EQ(panel->animationCoroutines.size(), 1u);
    // A pass ends at the end value; the next starts again from the start.
    Step(31);
    EXPECT_LT(hand->anchoredPosition().x, -90.0f);

    // A step without the hand hides it; the running pass plays to its end, then the routine stops.
    TutorialStepData none;
    panel->OnTutorialStep(&none);
    EXPECT_FALSE(panel->isAnimate);
    EXPECT_FALSE(panel->hand->activeSelf());
    // 70 frames are longer than a full pass, so the running one is finished whatever point it had
    // reached.
    Step(70);
    EXPECT_EQ(hand->anchoredPosition(), Vector2(100.0f, 200.0f));
    // Another half second would carry a new pass to the middle, so an unchanged position shows
    // that none was started.
    Step(30);
    EXPECT_EQ(hand->anchoredPosition(), Vector2(100.0f, 200.0f));

    // Scaling: from start to end scale, z 0, at the picture's place.
    TutorialStepData pulse = step;
    pulse.hAnimType = AnimationType::SCALE;
    pulse.hImageData.imageTransform = Centred(50.0f, 60.0f, 100.0f, 120.0f);
    pulse.hStartX = pulse.hStartY = 1.0f;
    pulse.hEndX = pulse.hEndY = 0.5f;
    panel->OnTutorialStep(&pulse);
    EXPECT_EQ(hand->anchoredPosition(), Vector2(50.0f, 60.0f));
    Step(30);
    // Halfway from 1 to 0.5 is 0.75. One frame changes the scale by about 0.008, so the tolerance
    // allows for roughly two frames.
    EXPECT_NEAR(panel->hand->transform()->localScale().x, 0.75f, 0.02f);
    EXPECT_EQ(panel->hand->transform()->localScale().z, 0.0f);
    panel->OnTutorialStepEnd();
    // Ending the tutorial clears the running animation at once, without waiting for its pass, and
    // lifts the pause set by the step.
    EXPECT_TRUE(panel->animationCoroutines.empty());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(TutorialPanelTest, AVideoPlaysLoopingIntoATextureOfItsSizeAndAMissingFileIsLogged) {
    TutorialStepData step;
    step.isVideoActive = true;
    step.videoData.videoDataPath = "/clip.mp4";
    // The fractions are chosen to show that sizes are cut off and not rounded: 320.7 has to give
    // 320, where rounding would give 321.
    step.videoData.videoRenderTransform = Centred(0.0f, 0.0f, 320.7f, 180.2f);
    panel->OnTutorialStep(&step);
    Engine::VideoPlayer* video = panel->videoPlayer.Get();
    ASSERT_NE(panel->videoRenderTex, nullptr);
    EXPECT_EQ(panel->videoRenderTex->width(), 320);
    EXPECT_EQ(panel->videoRenderTex->height(), 180);
    EXPECT_EQ(panel->videoRenderTex->depth(), 0);
    EXPECT_EQ(panel->videoRenderTex->format(), Engine::RenderTextureFormat::RGB565);
    EXPECT_EQ(video->targetTexture(), panel->videoRenderTex);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(video->isLooping());
    // The address is the resource folder with the data path appended as it stands, so the path has
    // to bring its own leading slash.
    EXPECT_EQ(video->url(), Engine::Resources::folder().string() + "/clip.mp4");
    auto* screen = video->transform()->GetChild(0)->gameObject()->GetComponent<Engine::RawImage>();
    EXPECT_EQ(screen->texture(), panel->videoRenderTex);
    // Holding a reference keeps the object alive after the panel lets go of it. The check below
    // can then tell an explicit release from mere destruction.
    const std::shared_ptr<Engine::RenderTexture> first = panel->videoRenderTex;

    step.videoData.videoDataPath = "/gone.mp4";
    panel->OnTutorialStep(&step);
    EXPECT_FALSE(first->IsCreated()) << "the earlier texture is released";
    // The step with the missing file must also stop the earlier video instead of letting it play
    // on.
    EXPECT_FALSE(video->isPlaying());
    panel->OnTutorialStepEnd();
    // Ending the tutorial drops the panel's reference to the texture and hides the player.
    EXPECT_EQ(panel->videoRenderTex, nullptr);
    EXPECT_FALSE(video->gameObject()->activeSelf());
}

// The blocking object covers the screen; behind it a button inside the highlight and one outside.
TEST_F(TutorialPanelTest, APressInsideTheHighlightReachesTheButtonBeneathAndAnyOtherIsSwallowed) {
    GameObject* under = Engine::Scene::CreateObject("Under");
    under->AddComponent<Engine::Canvas>();
    GameObject* insideObject = Child(under, "Inside", {120.0f, 120.0f});
    insideObject->AddComponent<Engine::Image>();
    auto* inside = insideObject->AddComponent<Engine::Button>();
    GameObject* outsideObject = Child(under, "Outside", {120.0f, 120.0f});
    // The outside button reaches from 340 to 460 to the right of the centre. The highlight ends at
    // 100, so no part of the button is within it.
    outsideObject->GetComponent<Engine::RectTransform>()->anchoredPosition({400.0f, 0.0f});
    outsideObject->AddComponent<Engine::Image>();
    auto* outside = outsideObject->AddComponent<Engine::Button>();
    int insideClicks = 0;
    int outsideClicks = 0;
    inside->onClick().AddListener([&insideClicks] { ++insideClicks; });
    outside->onClick().AddListener([&outsideClicks] { ++outsideClicks; });
    const TutorialStepData step = HighlightStep(Centred(0.0f, 0.0f, 200.0f, 200.0f));
    panel->OnTutorialStep(&step);
    // A frame runs before the presses, so the new canvas and the highlight are in place for the
    // ray-cast.
    Step();

    Engine::PointerEventData press;
    // Both positions are set, as for a pointer that has not moved since it was pressed.
    press.position = press.pressPosition = Screen(0.0f, 0.0f);
    // The handlers are called directly on the blocking object, as the event system would do for
    // the topmost target. Each passes its own event to what lies beneath.
    blocker->GetComponent<DownHandler>()->OnPointerDown(press);
    EXPECT_TRUE(inside->isPressed());
    blocker->GetComponent<UpHandler>()->OnPointerUp(press);
    EXPECT_FALSE(inside->isPressed());
    blocker->GetComponent<ClickHandler>()->OnPointerClick(press);
    // Down, up and click together give one click, so the first two handlers must not produce a
    // click themselves.
    EXPECT_EQ(insideClicks, 1);

    // Within the padding of 20 at the highlight's edge (bound 90): swallowed.
    press.position = press.pressPosition = Screen(95.0f, 0.0f);
    blocker->GetComponent<ClickHandler>()->OnPointerClick(press);
    EXPECT_EQ(insideClicks, 1);
    // Pressed outside, over the other button: swallowed.
    press.position = press.pressPosition = Screen(400.0f, 0.0f);
    blocker->GetComponent<DownHandler>()->OnPointerDown(press);
    blocker->GetComponent<ClickHandler>()->OnPointerClick(press);
    // Both the press and the click are held back, so the button does not even show its pressed
    // look.
    EXPECT_FALSE(outside->isPressed());
    EXPECT_EQ(outsideClicks, 0);
    // The press position decides, not where the pointer is now.
    press.pressPosition = Screen(0.0f, 0.0f);
    press.position = Screen(10.0f, 10.0f);
    blocker->GetComponent<ClickHandler>()->OnPointerClick(press);
    EXPECT_EQ(insideClicks, 2);
}

TEST_F(TutorialPanelTest, TheNextButtonAsksTheServiceForTheNextStepUntilThePanelIsDestroyed) {
    auto tutorial = std::make_shared<CountingTutorial>();
    // The service has to be in the locator before the click, since the button asks for the next
    // step through it.
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<ITutorialService>(tutorial)));
    Engine::Button* next = panel->nextButton.Get();
    // Invoking the event runs the listeners without a pointer, so this checks the wiring alone and
    // not the ray-cast.
    next->onClick().Invoke();
    EXPECT_EQ(tutorial->nextSteps, 1);
    Engine::Scene::Destroy(root);
    // Destruction is completed in the course of a frame, so one is run before the instance is
    // asked for.
    Step();
    // The button went with the root, so the pointer is cleared to keep it from being used.
    next = nullptr;
    EXPECT_EQ(TutorialPanel::Instance(), nullptr);
    EXPECT_EQ(tutorial->nextSteps, 1);
}

TEST_F(TutorialPanelTest, TheUtilitiesApplyRecordsAndReadThemBack) {
    GameObject* o = Child(root, "Target");
    auto* image = o->AddComponent<Engine::Image>();
    ImageData missing;
    missing.imageDataPath = "Nowhere";
    missing.color = Engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    // The whole picture record is skipped when the sprite is not found. The red colour is
    // therefore not applied, and the image keeps the white it was created with.
    TutorialUtil::SetObjectImageValues(o, missing);
    EXPECT_EQ(image->sprite(), nullptr) << "a sprite that does not load changes nothing";
    EXPECT_EQ(image->color(), Engine::Color::white());

    ImageData shown;
    shown.imageDataPath = "Pic";
    shown.color = Engine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    shown.rotationZ = 45.0f;
    TutorialUtil::SetObjectImageValues(o, shown);
    // Fatal, because the sprite's name is read through this pointer further down.
    ASSERT_NE(image->sprite(), nullptr);
    // The values differ from one another, so mixed-up members would be noticed. The order is
    // position, size, maximum anchor, minimum anchor, pivot.
    const TransfomData placed{10.0f, 20.0f, 30.0f, 40.0f, 0.75f, 0.8f, 0.25f, 0.2f, 0.1f, 0.9f};
    TutorialUtil::SetObjectTransformValues(o, placed);

    ImageData readImage;
    TutorialUtil::SetDataImageValues(readImage, o);
    // The path read back is the sprite's own name, so it need not repeat the resource path that
    // was used to load it.
    EXPECT_EQ(readImage.imageDataPath, image->sprite()->name());
    EXPECT_EQ(readImage.color, shown.color);
    EXPECT_NEAR(readImage.rotationZ, 45.0f, 1e-3f);
    TransfomData readTransform;
    TutorialUtil::SetDataTransformValues(readTransform, o);
    // The position is compared with a tolerance because it may pass through arithmetic with
    // anchors and pivot, while size, anchors and pivot are expected back unchanged.
    EXPECT_NEAR(readTransform.positionX, 10.0f, 1e-3f);
    EXPECT_NEAR(readTransform.positionY, 20.0f, 1e-3f);
    EXPECT_EQ(readTransform.sizeX, 30.0f);
    EXPECT_EQ(readTransform.anchorMaxX, 0.75f);
    EXPECT_EQ(readTransform.anchorMinY, 0.2f);
    EXPECT_EQ(readTransform.pivotY, 0.9f);

    ImageData none;
    // The object has a rect transform and no image, so this covers reading from an object that
    // carries no picture at all.
    TutorialUtil::SetDataImageValues(none, Child(root, "Bare"));
    EXPECT_EQ(none.imageDataPath, "") << "an object without a sprite gives an empty path";
}

}  // namespace
