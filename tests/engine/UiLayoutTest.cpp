/*
 * Checks how UI rectangles get their size and place, from the screen down to the list of items to
 * draw. A canvas takes its size from the screen and its scaler, child rectangles are worked out
 * from their parent's rectangle, and the last test collects the result as pixel rectangles,
 * colours and clip areas. An overlay canvas has its lower-left corner at world (0, 0) with one
 * world unit to a pixel, so its expectations are screen pixels. The screen size is shared state
 * that each MakeCanvas call sets again, and a new screen size or camera zoom is read after a frame
 * has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiDrawList.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using Engine::Canvas;
using Engine::CanvasScaler;
using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Scene;
using Engine::Vector2;
using Engine::Vector3;
using EngineTest::MakeCanvas;
using EngineTest::MakeImage;
using EngineTest::MakeRect;
using EngineTest::PlayerTest;
using ScaleMode = Engine::CanvasScaler::ScaleMode;
using MatchMode = Engine::CanvasScaler::ScreenMatchMode;

using UiLayoutTest = PlayerTest;

// Compares axis by axis, so a failure shows which component is off. Vector2 values such as
// rectangle sizes are passed in too and convert on the way. A failure is reported at these lines
// and not at the caller's, so the table loops name their case with SCOPED_TRACE.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(UiLayoutTest, TheScalerSizesTheCanvasToTheScreen) {
    // One scaler setup, one screen and the factor they must give. The constant matters for
    // ConstantPixelSize, while reference, match and weight matter for ScaleWithScreenSize. The
    // weight runs from 0 for the width to 1 for the height.
    struct Case {
        const char* name;
        ScaleMode mode;
        float constant;
        Vector2 reference;
        MatchMode match;
        float weight;
        int width, height;
        float factor;
    };
    // With the scaling mode, the two candidates are screen width / reference width and screen
    // height / reference height. A 1440 x 1920 screen on a 1080 x 1920 reference gives 1.333 and
    // 1: Expand takes the smaller, Shrink the larger, and the match mode blends them by weight.
    // The blend is made on logarithms, so a weight of 0.5 gives sqrt(1.333 * 1) = 1.155 and not
    // the plain average 1.167.
    const Case cases[] = {
        {"constant pixel size",
         ScaleMode::ConstantPixelSize,
         1,
         {800, 600},
         MatchMode::MatchWidthOrHeight,
         0,
         1080,
         1920,
         1},
        {"constant factor 2",
         ScaleMode::ConstantPixelSize,
         2,
         {800, 600},
         MatchMode::MatchWidthOrHeight,
         0,
         1080,
         1920,
         2},
        {"the reference screen",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::MatchWidthOrHeight,
         0,
         1080,
         1920,
         1},
        {"half the reference",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::MatchWidthOrHeight,
         0,
         540,
         960,
         0.5f},
        {"wider: match the width",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::MatchWidthOrHeight,
         0,
         1440,
         1920,
         1440.0f / 1080},
        {"wider: match the height",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::MatchWidthOrHeight,
         1,
         1440,
         1920,
         1},
        {"wider: halfway in log space",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::MatchWidthOrHeight,
         0.5f,
         1440,
         1920,
         std::sqrt(1440.0f / 1080)},
        {"expand keeps the reference on the screen",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::Expand,
         0,
         1440,
         1920,
         1},
        {"shrink lets the reference cover it",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1080, 1920},
         MatchMode::Shrink,
         0,
         1440,
         1920,
         1440.0f / 1080},
        {"landscape reference on a portrait screen",
         ScaleMode::ScaleWithScreenSize,
         1,
         {1920, 1080},
         MatchMode::Expand,
         0,
         1080,
         1920,
         1080.0f / 1920},
        {"a reference of nothing counts as 1",
         ScaleMode::ScaleWithScreenSize,
         1,
         {0, 0},
         MatchMode::MatchWidthOrHeight,
         0,
         1080,
         1920,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass has a player of its own, declared before the canvas and gone at the end of the
        // pass, so the cases don't build on one another.
        Engine::Player inner;
        Canvas* canvas = MakeCanvas("Canvas", c.width, c.height);
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode(c.mode);
        scaler->scaleFactor(c.constant);
        scaler->referenceResolution(c.reference);
        scaler->screenMatchMode(c.match);
        scaler->matchWidthOrHeight(c.weight);
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
        // The rectangle is in canvas units, which are screen pixels divided by the factor: 1440 x
        // 1920 at 1.333 is 1080 x 1440. The tolerance is wider than for the factor because the
        // division carries its rounding error into numbers in the thousands.
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width, c.width / c.factor, 1e-2f);
        EXPECT_NEAR(r.height, c.height / c.factor, 1e-2f);
        // The position stays in screen pixels whatever the factor is, here the middle of the
        // screen, such as (540, 960) for 1080 x 1920.
        ExpectNear(canvas->transform()->position(), {c.width * 0.5f, c.height * 0.5f, 0});
        // The canvas's corners are the screen's corners.
        const auto corners = canvas->rectTransform()->GetWorldCorners();
        // GetWorldCorners starts at the lower left and goes clockwise: 0 lower left, 1 upper left,
        // 2 upper right, 3 lower right. The tests below index it by that order.
        ExpectNear(corners[0], {0, 0, 0}, 1e-2f);
        ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height), 0}, 1e-2f);
    }
}

TEST_F(UiLayoutTest, RectTransformsPlaceTheirRectangleInTheParent) {
    // A 1000 x 2000 canvas: its local space runs from (-500, -1000) to (500, 1000).
    Canvas* canvas = MakeCanvas("Canvas");
    // The first five vectors go into MakeRect and the last three are what must come out. The size
    // is the parent's size times the anchor span, plus the size delta. The local place is the
    // anchor point plus the anchored position.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Vector2 size;       // of the rectangle
        Vector3 local;      // the pivot's place in the canvas
        Vector2 lowerLeft;  // on the screen
    };
    // The top-left case, traced: anchor (0, 1) is (-500, 1000) in the canvas, and adding (10, -20)
    // puts the pivot at (-490, 980). The pivot is the element's own top-left, so its lower edge is
    // 100 further down at 880. Moving the origin to the screen's corner adds (500, 1000) and gives
    // (10, 1880). In the last case the anchors lie at x -300 and 100, and a pivot of 1 picks the
    // right one.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {0, 0},
         {100, 100},
         {0, 0, 0},
         {450, 950}},
        {"top-left corner, pivot at its own top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {200, 100},
         {10, -20},
         {200, 100},
         {-490, 980, 0},
         {10, 1880}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {1000, 2000},
         {0, 0, 0},
         {0, 0}},
        {"stretched, inset by the size delta",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-100, -200},
         {0, 0},
         {900, 1800},
         {0, 0, 0},
         {50, 100}},
        {"a bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 50}, {1000, 300}, {0, -950, 0}, {0, 50}},
        {"the anchor point between the anchors follows the pivot",
         {0.2f, 0.5f},
         {0.6f, 0.5f},
         {1, 0.5f},
         {0, 40},
         {0, 0},
         {400, 40},
         {100, 0, 0},
         {200, 980}},
    };
    // The elements pile up under the same canvas. They don't disturb each other, because a
    // rectangle depends on its parent and its own values and not on its siblings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rect = MakeRect("Element", canvas->transform(), c.anchorMin, c.anchorMax, c.pivot,
                                       c.sizeDelta, c.position);
        ExpectNear(rect->rect().size(), c.size);
        ExpectNear(rect->transform()->localPosition(), c.local);
        ExpectNear(rect->GetWorldCorners()[0], {c.lowerLeft.x, c.lowerLeft.y, 0});
        // The anchored position must read back as it was set, even where the local position
        // differs from it, as in the top-left case with (10, -20) against (-490, 980).
        EXPECT_EQ(rect->anchoredPosition(), c.position);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    // A panel fitted to the safe area through its anchors, with a bar stretched along its top.
    RectTransform* panel =
        MakeRect("Panel", canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The bar has both anchors on the panel's top edge and its pivot at its own top, so it hangs
    // down 100 units from that edge and takes the panel's width.
    RectTransform* bar = MakeRect("Bar", panel->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0});
    ExpectNear(bar->GetWorldCorners()[1], {0, 2000, 0});

    const Rect safe{0, 100, 1000, 1800};  // a notch at the top, a bar at the bottom
    // Anchors are fractions of the parent, so the pixels of the safe area are divided by the
    // canvas size: 100 / 2000 = 0.05 for the lower edge and 1900 / 2000 = 0.95 for the upper one.
    // With a size delta of zero the panel then covers exactly 1000 x 1800.
    panel->anchorMin({safe.x / 1000, safe.y / 2000});
    panel->anchorMax({(safe.x + safe.width) / 1000, (safe.y + safe.height) / 2000});
    EXPECT_EQ(panel->rect().size(), Vector2(1000, 1800));
    // No frame runs between moving the anchors and these reads, so the change must reach the
    // child's corners at once.
    ExpectNear(bar->GetWorldCorners()[1], {0, 1900, 0});
    ExpectNear(bar->GetWorldCorners()[3], {1000, 1800, 0});

    // A new screen: the canvas, the panel and the bar follow at the next frame.
    Engine::Screen::SetSize(500, 1000);
    Frames(1);
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(500, 1000));
    // The anchors still span 0.9 of the height, now 900 of 1000, so the panel's top edge is at
    // 950. The bar keeps its 100 units, since only its width is stretched.
    EXPECT_EQ(panel->rect().size(), Vector2(500, 900));
    ExpectNear(bar->GetWorldCorners()[1], {0, 950, 0});

    // The anchors stay where they are and the size delta takes up the difference: they span 900,
    // so a height of 760 needs 760 - 900 = -140. The horizontal delta is left at 0.
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 760);
    EXPECT_EQ(panel->rect().height, 760);
    EXPECT_EQ(panel->sizeDelta(), Vector2(0, -140));
}

TEST_F(UiLayoutTest, PlacesSetFromOutsideAndMovesToAnotherParentAreReadBack) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* box =
        MakeRect("Box", canvas->transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 200});
    // The anchor is the canvas's lower-left corner at (-500, -1000), and adding (100, 200) gives
    // the local position.
    ExpectNear(box->transform()->localPosition(), {-400, -800, 0});

    // A tween or a layout in code moves the transform itself.
    box->transform()->localPosition({-300, -700, 5});
    // Reading back runs the sum the other way: -300 + 500 = 200 and -700 + 1000 = 300. The depth
    // has no anchor and passes straight through as 5.
    EXPECT_EQ(box->anchoredPosition(), Vector2(200, 300));
    EXPECT_EQ(box->anchoredPosition3D(), Vector3(200, 300, 5));
    box->transform()->position({20, 30, 0});
    // The anchor sits at world (0, 0) here, so the world position and the anchored position are
    // the same numbers.
    EXPECT_EQ(box->anchoredPosition(), Vector2(20, 30));
    box->anchoredPosition3D({50, 60, 0});
    ExpectNear(box->transform()->position(), {50, 60, 0});

    // Another parent: with the local values kept, the anchored position and size stay.
    RectTransform* holder =
        MakeRect("Holder", canvas->transform(), {1, 1}, {1, 1}, {1, 1}, {400, 400}, {0, 0});
    // The holder hangs from the canvas's top-right corner and covers (600, 1600) to (1000, 2000).
    // The box's anchor moves to the holder's lower-left corner, so the same anchored (50, 60) now
    // lands at (650, 1660).
    box->transform()->SetParent(holder->transform(), false);
    EXPECT_EQ(box->anchoredPosition(), Vector2(50, 60));
    ExpectNear(box->transform()->position(), {600 + 50, 1600 + 60, 0});
    // With the world place kept, the anchored position is read back.
    box->transform()->SetParent(canvas->transform(), true);
    ExpectNear(box->transform()->position(), {650, 1660, 0});
    EXPECT_EQ(box->anchoredPosition(), Vector2(650, 1660));

    // A new object made at the root and moved under the canvas keeps its (zero) anchored position.
    GameObject* loose = Scene::CreateObject("Loose");
    // The RectTransform must be there before the parent is set, as in MakeRect, because this part
    // checks what SetParent does to an existing one. Its anchor point is the middle of the canvas,
    // so a zero anchored position lands at (500, 1000).
    RectTransform* rect = RectTransform::Require(*loose);
    loose->transform()->SetParent(canvas->transform(), false);
    ExpectNear(loose->transform()->position(), {500, 1000, 0});
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
}

TEST_F(UiLayoutTest, ScreenPointsConvertIntoARectangleThroughItsCanvas) {
    Canvas* overlay = MakeCanvas("Overlay", 1080, 1920);
    RectTransform* highlight = MakeRect("Highlight", overlay->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0.5f, 0.5f}, {200, 100}, {0, 0});
    RectTransform* turned = MakeRect("Turned", overlay->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {200, 100}, {0, 0});
    turned->transform()->localEulerAngles({0, 0, 90});
    // Turned a quarter about the vertical axis, this rectangle's plane runs along the viewing
    // direction. A ray through the screen point never meets it at a single point, so there is no
    // local point to return.
    RectTransform* edgeOn = MakeRect("EdgeOn", overlay->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {200, 100}, {0, 0});
    edgeOn->transform()->localEulerAngles({0, 90, 0});

    GameObject* cameraObject = Scene::CreateObject("Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->transform()->position({3, 4, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize(9.6f);  // 100 pixels a world unit
    // The same size as for the overlay is passed on purpose: MakeCanvas sets the screen for both
    // canvases, and another size here would shift the overlay's expected points.
    Canvas* world = MakeCanvas("CameraCanvas", 1080, 1920);
    world->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    world->worldCamera(camera);
    RectTransform* inWorld =
        MakeRect("InWorld", world->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    // The canvas stands centred in front of the camera, 100 units from its z of -10. At 100 pixels
    // a unit, half of the 200 x 100 rectangle is 1 x 0.5 units, so its upper-right corner is at (3
    // + 1, 4 + 0.5).
    ExpectNear(world->transform()->position(), {3, 4, 90});
    ExpectNear(inWorld->GetWorldCorners()[2], {4, 4.5f, 90});

    struct Case {
        const char* name;
        RectTransform* rect;
        const Engine::Camera* camera;
        Vector2 screen;
        bool converts;
        Vector2 local;
        bool inside;
    };
    // Local points are measured from the pivot, here the centre, so the 200 x 100 rectangle ends
    // at x 100 and y 50. Points on the edge count as inside. A point outside still converts, so
    // the two answers are checked apart. After the quarter turn the local x axis points up the
    // screen: 90 pixels up is (90, 0), within the 100, while 60 pixels right is (0, -60), beyond
    // the 50.
    const Case cases[] = {
        {"the centre", highlight, nullptr, {540, 960}, true, {0, 0}, true},
        {"95 right of the centre", highlight, nullptr, {635, 960}, true, {95, 0}, true},
        {"past the right edge", highlight, nullptr, {641, 960}, true, {101, 0}, false},
        {"on the top edge", highlight, nullptr, {540, 1010}, true, {0, 50}, true},
        {"a quarter turn: screen up is local right", turned, nullptr, {540, 1050}, true, {90, 0}, true},
        {"a quarter turn: screen right is local down", turned, nullptr, {600, 960}, true, {0, -60}, false},
        {"seen edge-on", edgeOn, nullptr, {540, 960}, false, {}, false},
        {"through the camera", inWorld, camera, {640, 1010}, true, {100, 50}, true},
        {"through the camera, outside", inWorld, camera, {700, 960}, true, {160, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no case expects, so a call that returns true without writing the
        // point fails the comparison.
        Vector2 local{-1, -1};
        EXPECT_EQ(c.rect->ScreenPointToLocalPoint(c.screen, c.camera, local), c.converts);
        if (c.converts) {
            EXPECT_NEAR(local.x, c.local.x, 1e-2f);
            EXPECT_NEAR(local.y, c.local.y, 1e-2f);
        }
        EXPECT_EQ(c.rect->ContainsScreenPoint(c.screen, c.camera), c.inside);
    }
    EXPECT_EQ(world->eventCamera(), camera);
    EXPECT_EQ(overlay->eventCamera(), nullptr);

    // The camera zooms: the canvas follows at the next frame.
    camera->orthographicSize(19.2f);
    Frames(1);
    // Twice the orthographic size halves the scale to 50 pixels a unit, so the half size of 100 x
    // 50 pixels now takes 2 x 1 units: (3 + 2, 4 + 1).
    ExpectNear(inWorld->GetWorldCorners()[2], {5, 5, 90});
    // Without its camera a camera canvas is an overlay.
    world->worldCamera(nullptr);
    EXPECT_EQ(world->eventCamera(), nullptr);
    // Back as an overlay, the canvas is placed in pixels again, at the middle of the 1080 x 1920
    // screen. This is read without a frame in between.
    ExpectNear(world->transform()->position(), {540, 960, 0});
}

TEST_F(UiLayoutTest, NativeSizesComeFromTheSpriteAndTheTexture) {
    Canvas* canvas = MakeCanvas("Canvas");
    Engine::Image* image = MakeImage("Image", canvas->transform(), {10, 10});
    image->SetNativeSize();  // no sprite: nothing
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(10, 10));
    image->sprite(Engine::Sprite::Solid("s", 64, 32, 50));
    image->SetNativeSize();
    // The 64 x 32 sprite made with 50 as its last argument comes out at twice its size, so the
    // native size is not simply the sprite's own dimensions.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(128, 64));
    auto* raw = MakeRect("Video", canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                    ->gameObject()
                    ->AddComponent<Engine::RawImage>();
    raw->texture(std::make_shared<Engine::RenderTexture>(320, 240, 0, Engine::RenderTextureFormat::RGB565));
    raw->SetNativeSize();
    // The rectangle is checked and not the size delta, because this element began stretched over
    // its parent, where a delta is only the difference from the parent's size. The result must be
    // 320 x 240 whatever the anchors were.
    EXPECT_EQ(raw->rectTransform()->rect().size(), Vector2(320, 240));
}

TEST_F(UiLayoutTest, TheDrawListWalksCanvasesAndGraphicsInDrawingOrder) {
    Canvas* late = MakeCanvas("Late");
    Canvas* early = MakeCanvas("Early");
    // Early is made second and moved to the front, so the expected order can come only from the
    // sibling order and not from the order of creation.
    early->transform()->SetAsFirstSibling();
    GameObject* cameraObject = Scene::CreateObject("Camera");
    cameraObject->transform()->position({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize(10);  // 100 pixels a unit on a 2000 pixel tall screen
    Canvas* behind = MakeCanvas("Behind");
    behind->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    behind->worldCamera(camera);

    Engine::Image* back = MakeImage("Back", early->transform(), {1000, 2000});
    // The group's alpha applies to the image on its own object as well as to those below it, so
    // Back is drawn at 0.5.
    auto* group = back->gameObject()->AddComponent<Engine::CanvasGroup>();
    group->alpha(0.5f);
    Engine::Image* child = MakeImage("Child", back->transform(), {100, 100}, {100, 0});
    child->color({1, 0, 0, 0.8f});
    // Hidden has an inactive object and Off a disabled component. These are two separate ways to
    // be left out of the list, and neither name may turn up below.
    MakeImage("Hidden", back->transform(), {100, 100})->gameObject()->SetActive(false);
    Engine::Image* off = MakeImage("Off", back->transform(), {100, 100});
    off->enabled(false);
    Engine::Image* alone = MakeImage("Alone", back->transform(), {100, 100});
    auto* own = alone->gameObject()->AddComponent<Engine::CanvasGroup>();
    own->alpha(0.25f);
    // Without this the two groups would multiply to 0.5 * 0.25 = 0.125.
    own->ignoreParentGroups(true);
    RectTransform* viewport = MakeRect("Viewport", early->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0.5f, 0.5f}, {200, 200}, {0, 0});
    // The viewport has no graphic, so it adds no item itself. It only hands its rectangle down as
    // the clip area of what lies under it.
    viewport->gameObject()->AddComponent<Engine::RectMask2D>();
    Engine::Image* clippedImage = MakeImage("Clipped", viewport->transform(), {400, 50});
    auto* label =
        MakeRect("Label", late->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0})
            ->gameObject()
            ->AddComponent<Engine::Label>();
    label->text("Hi");
    label->fontSize(40);
    Engine::Image* far = MakeImage("Far", behind->transform(), {100, 100});

    std::vector<Engine::UiDrawCanvas> drawn;
    Engine::UiDrawList::Collect(player, drawn);
    // An ASSERT ends the test here on a wrong count, as the indexing that follows would run past
    // the end of the vector.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].canvas, behind);  // camera canvases first
    EXPECT_FALSE(drawn[0].overlay);
    EXPECT_EQ(drawn[1].canvas, early);
    EXPECT_EQ(drawn[2].canvas, late);

    std::vector<std::string> names;
    for (const auto& item : drawn[1].items) {
        names.push_back(item.graphic->name());
    }
    // A parent is drawn before its children and siblings go in order, so Back's whole subtree
    // comes before the viewport's.
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Child", "Alone", "Clipped"}));
    const auto& items = drawn[1].items;
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.4f);  // its own 0.8 times the group's 0.5
    EXPECT_EQ(items[1].color.r, 1.0f);
    EXPECT_FLOAT_EQ(items[2].color.a, 0.25f);  // its group ignores the one above
    // The canvas centre is (500, 1000) and Child is shifted 100 to the right, so its 100 x 100
    // square starts at (600 - 50, 1000 - 50).
    EXPECT_EQ(items[1].screenRect, Rect(550, 950, 100, 100));
    EXPECT_EQ(items[1].screenCorners[1], Vector2(550, 1050));
    EXPECT_TRUE(items[3].clipped);
    // The mask is 200 x 200 around (500, 1000). The item's own rectangle below stays 400 wide: the
    // list passes the clip area along and doesn't cut the item to it.
    EXPECT_EQ(items[3].clipRect, Rect(400, 900, 200, 200));
    EXPECT_EQ(items[3].screenRect, Rect(300, 975, 400, 50));
    EXPECT_FALSE(items[0].clipped);
    (void)clippedImage;
    (void)child;
    (void)off;

    ASSERT_EQ(drawn[2].items.size(), 1u);
    const auto& text = drawn[2].items[0];
    EXPECT_EQ(text.kind, Engine::UiDrawItem::Kind::Label);
    ASSERT_EQ(text.runs.size(), 1u);
    EXPECT_EQ(text.runs[0].text, "Hi");
    EXPECT_EQ(text.runs[0].fontSize, 40);
    // The 400 x 100 label has its top-left corner at (300, 1050). Two characters of 0.5 * 40 make
    // a width of 40, one line is 1.2 * 40 = 48 high, and the run's lower edge is therefore 1050 -
    // 48 = 1002.
    EXPECT_EQ(text.runs[0].screenRect, Rect(300, 1002, 40, 48));  // top-left, 0.5 and 1.2 of the size

    ASSERT_EQ(drawn[0].items.size(), 1u);
    EXPECT_EQ(drawn[0].items[0].graphic, far);
    // A camera canvas fills the camera's view: the same pixels as an overlay.
    EXPECT_EQ(drawn[0].items[0].screenRect, Rect(450, 950, 100, 100));
    // The world corners are in camera units: 50 pixels left of the centre at 100 pixels a unit is
    // -0.5.
    EXPECT_NEAR(drawn[0].items[0].worldCorners[0].x, -0.5f, 1e-5f);
}

}  // namespace
