/*
 * Renders small UI scenes offscreen, reads the finished picture back and checks it pixel by pixel
 * against positions worked out by hand. A test builds canvases and graphics, runs a frame so that
 * layout and drawing happen, takes the shot, and then either probes single points or counts pixels
 * of one colour inside and outside a rectangle. Text is checked the same way, against the runs of
 * the draw list and against SDL_ttf itself. The fixture's camera and 200 x 400 screen are shared
 * by the tests, so the expected numbers depend on that size. Scene changes show up only in a shot
 * taken after another frame.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Rendering/RenderTexture.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RichLabel.h"
#include "engine/UI/TextLayout.h"
#include "engine/UI/UiDrawList.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Canvas;
using Engine::Color;
using Engine::Color32;
using Engine::Rect;
using Engine::Sprite;
using Engine::TextAlignment;
using Engine::Vector2;
using EngineTest::MakeImage;
using EngineTest::MakeRect;
using SdlTest::Find;
using SdlTest::Found;
using SdlTest::Near;
using SdlTest::Text;

// The three colour matchers leave a gap between 90 and 160, so half-covered edge pixels count for
// no colour: red at half strength over black is about (128, 0, 0) and fails the test for more than
// 160. Counts are therefore of nearly solid pixels, fewer than a shape or letter really touches.
bool Red(Color32 c) {
    return c.r > 160 && c.g < 90 && c.b < 90;
}
bool Green(Color32 c) {
    return c.g > 160 && c.r < 90 && c.b < 90;
}
bool Blue(Color32 c) {
    return c.b > 160 && c.r < 90 && c.g < 90;
}

// How many matching pixels lie inside the rectangle (screen pixels, y up), and how many outside.
struct Split {
    int inside = 0;
    int outside = 0;
};
// Picture rows run downwards while the rectangle's y runs upwards, so the row is flipped: in a
// picture 400 high, row 0 has its centre at y 399.5 and row 399 at 0.5. Testing pixel centres
// keeps rectangles with whole-number edges free of ties, because no centre lies on such an edge.
Split SplitBy(const SdlTest::Picture& picture, const std::function<bool(Color32)>& match, Rect rect) {
    Split s;
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            if (match(picture.Pixel(column, row))) {
                const Vector2 centre{column + 0.5f, picture.height() - row - 0.5f};
                (rect.Contains(centre) ? s.inside : s.outside)++;
            }
        }
    }
    return s;
}

// The corner moves out by the margin and the size grows by twice that, so the centre stays put:
// (10, 10, 20, 5) grown by 1 becomes (9, 9, 22, 7).
Rect Grown(Rect r, float by) {
    return {r.xMin() - by, r.yMin() - by, r.width + 2 * by, r.height + 2 * by};
}

// A 200 x 400 canvas with a dark background; the world shows 2 units above its centre, 100
// pixels to the unit.
class CanvasTest : public SdlTest::SdlPlayerTest {
protected:
    // Comes to about 26 in each 8-bit channel, too dark for any of the colour matchers, so bare
    // background is never counted as a shape.
    static constexpr Color kBackground{0.1f, 0.1f, 0.1f};

    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        // The camera's size of 2 is half the visible height: 400 pixels over 4 units give the 100
        // pixels per unit, and 200 pixels of width show 2 units. Changing either number moves the
        // expected positions of world sprites in the tests.
        OpenOffscreen(200, 400);
        camera = MakeCamera(kBackground, 2.0f);
    }

    // A root overlay canvas; with a positive factor its scaler keeps that many pixels per unit.
    Canvas* MakeCanvas(const char* name, float factor = 0.0f) {
        Engine::GameObject* o = Engine::Scene::CreateObject(name);
        auto* canvas = o->AddComponent<Canvas>();
        // With the default factor no scaler is added and a canvas unit is one screen pixel; the
        // tests that give sizes directly in pixels rely on this.
        if (factor > 0.0f) {
            o->AddComponent<Engine::CanvasScaler>()->scaleFactor(factor);
        }
        return canvas;
    }

    template <class T>
    T* MakeLabel(const char* name, Engine::Transform* parent, Vector2 size, Vector2 position,
                 std::string text, float fontSize, Color color = Color::white()) {
        // Anchors and pivot are all at the middle, so the position is the offset from the parent's
        // centre to the label's centre. On an unscaled canvas, size 180 x 120 at (0, -60) is
        // centred on (100, 140) and covers 10..190 by 80..200.
        auto* rect = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        auto* label = rect->gameObject()->template AddComponent<T>();
        label->text(std::move(text));
        label->fontSize(fontSize);
        label->color(color);
        return label;
    }

    // The label's runs as the canvas pass reads them.
    std::vector<Engine::UiDrawRun> RunsOf(const Engine::Graphic* label) {
        // The draw list is collected afresh on each call, so the runs reflect the scene at that
        // moment and not the last shot. Call it before changing anything that the shot is compared
        // with.
        std::vector<Engine::UiDrawCanvas> canvases;
        Engine::UiDrawList::Collect(player, canvases);
        for (const auto& canvas : canvases) {
            for (const auto& item : canvas.items) {
                if (item.graphic == label) {
                    return item.runs;
                }
            }
        }
        // Records the failure without leaving the test; the caller goes on with an empty list and
        // must check it before using an element.
        ADD_FAILURE() << "the label is not drawn";
        return {};
    }

    Engine::Camera* camera = nullptr;
};

// A point in screen pixels with y up, and the colour it must show. Coordinates ending in .5 are
// pixel centres, used to test the last pixel on either side of an edge.
struct Probe {
    const char* what;
    float x, y;
    Color32 expected;
};

// Uses EXPECT, so one wrong point does not hide the others and a shifted layout shows its whole
// pattern in a single run.
void Check(const SdlTest::Picture& shot, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        const Color32 got = shot.At(p.x, p.y);
        EXPECT_TRUE(Near(got, p.expected))
            << p.what << ": " << Text(got) << " instead of " << Text(p.expected);
    }
}

TEST_F(CanvasTest, OverlayCanvasWithAScalerIsDrawnOverTheWorldAtItsLayout) {
    // A red world sprite of one unit at the origin: pixels 50..150 by 150..250.
    MakeSprite("world", Sprite::Solid("world", 100, 100), {1, 0, 0}, {0, 0, 0}, 1000);
    // Two screen pixels to the canvas unit: the canvas is 100 x 200 units.
    Canvas* canvas = MakeCanvas("Canvas", 2.0f);
    // 20 units at two pixels each make 40 pixels, so the image covers 80..120 by 180..220. That is
    // why x 119.5 must still be green and 120.5 already the red sprite.
    MakeImage("centre", canvas->transform(), {20, 20})->color({0, 1, 0});
    // Anchored at the upper right corner, 10 x 5 units, its pivot at its own upper right.
    auto* corner = MakeRect("corner", canvas->transform(), {1, 1}, {1, 1}, {1, 1}, {10, 5}, {-5, -5});
    // The offset of -5 units puts the upper right corner 10 pixels in from the screen's, at (190,
    // 390). The size of 10 x 5 units is 20 x 10 pixels, so the image covers 170..190 by 380..390,
    // and the probes at 170.5 and 169.5 straddle its left edge.
    corner->gameObject()->AddComponent<Engine::Image>()->color({0, 0, 1});
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    const Color32 bg(kBackground);
    Check(shot, {
                    {"the image over the world sprite", 100, 200, {0, 255, 0}},
                    {"the image's edge, inside", 119.5f, 180.5f, {0, 255, 0}},
                    {"just outside the image: the world", 120.5f, 200, {255, 0, 0}},
                    {"beyond the world sprite", 160, 200, bg},
                    {"the corner image", 180, 385, {0, 0, 255}},
                    {"the corner image's lower left, inside", 170.5f, 380.5f, {0, 0, 255}},
                    {"left of the corner image", 169.5f, 385, bg},
                    {"below the corner image", 180, 379.5f, bg},
                    {"between the corner image and the screen's corner", 195, 395, bg},
                });
}

TEST_F(CanvasTest, ColoursAndGroupAlphaOverAKnownBackground) {
    // Over black a white image shows its effective alpha directly: the grey value is alpha times
    // 255, with nothing added by the background.
    camera->backgroundColor(Color::black());
    Canvas* canvas = MakeCanvas("Canvas");
    struct Case {
        const char* name;
        Color color;
        float outer;  // group alpha above (1: no group)
        float inner;
        // Takes effect only with inner below 1, because otherwise no inner group is created to
        // carry it.
        bool ignoreParent;
        Color32 expected;
    };
    // Alphas multiply down the hierarchy: 0.5 * 0.5 * 255 is 63.75, hence 64, whether the second
    // half comes from a group or from the colour. The group that ignores its parents keeps its own
    // 0.5 and gives 128; had the outer 0.25 counted too, it would be about 32.
    const Case cases[] = {
        {"opaque colour", {0.2f, 0.6f, 1.0f}, 1, 1, false, {51, 153, 255}},
        {"group at half", {1, 1, 1}, 0.5f, 1, false, {128, 128, 128}},
        {"nested groups multiply", {1, 1, 1}, 0.5f, 0.5f, false, {64, 64, 64}},
        {"half transparent colour in a half group", {1, 1, 1, 0.5f}, 0.5f, 1, false, {64, 64, 64}},
        {"a group that ignores its parents", {1, 1, 1}, 0.25f, 0.5f, true, {128, 128, 128}},
        {"a group at zero hides", {1, 1, 1}, 0.0f, 1, false, {0, 0, 0}},
    };
    std::vector<Vector2> centres;
    // Even indices go to the left column and odd ones to the right, and the integer division i / 2
    // picks the row. Case 3 lands at offset (50, 50), which is screen point (150, 250). A seventh
    // and eighth case would still fit on the screen, at y 50; more would not.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Images 40 x 40 down the left and right halves of the screen.
        const Vector2 at{i % 2 == 0 ? -50.0f : 50.0f, 150.0f - 100.0f * static_cast<float>(i / 2)};
        auto* outer =
            MakeRect(c.name, canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, at);
        if (c.outer < 1) {
            outer->gameObject()->AddComponent<Engine::CanvasGroup>()->alpha(c.outer);
        }
        Engine::Image* image = MakeImage("image", outer->transform(), {40, 40});
        image->color(c.color);
        if (c.inner < 1) {
            auto* group = image->gameObject()->AddComponent<Engine::CanvasGroup>();
            group->alpha(c.inner);
            group->ignoreParentGroups(c.ignoreParent);
        }
        // Turns the offset from the canvas centre into a screen point; (100, 200) is the middle of
        // the 200 x 400 screen.
        centres.push_back({100 + at.x, 200 + at.y});
    }
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector2 p = centres[i];
        // The centre and two opposite corners, each half a pixel within the 40 x 40 image, so a
        // wrong size or shift shows as well as a wrong colour.
        for (const Vector2 inside : {p, p + Vector2{-19.5f, -19.5f}, p + Vector2{19.5f, 19.5f}}) {
            const Color32 got = shot.At(inside.x, inside.y);
            EXPECT_TRUE(Near(got, cases[i].expected, 2))
                << Text(got) << " instead of " << Text(cases[i].expected);
        }
        for (const Vector2 outside : {p + Vector2{-20.5f, 0}, p + Vector2{20.5f, 0}, p + Vector2{0, 20.5f}}) {
            EXPECT_TRUE(Near(shot.At(outside.x, outside.y), {0, 0, 0})) << "outside the rectangle";
        }
    }
}

// Each clipped graphic has its own colour, so one picture can be split by colour. Every count
// outside the mask is paired with a minimum inside it; without that, a graphic that was not drawn
// at all would pass as well clipped.
TEST_F(CanvasTest, MasksClipWhatLiesBelowThem) {
    Canvas* canvas = MakeCanvas("Canvas");
    // A 60 x 60 mask at the centre (pixels 70..130 by 170..230) holding an image four times its
    // size, a rotated one, and a label that runs out of it.
    auto* viewport =
        MakeRect("viewport", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60}, {0, 0});
    viewport->gameObject()->AddComponent<Engine::RectMask2D>();
    MakeImage("big", viewport->transform(), {120, 120})->color({1, 0, 0});
    Engine::Image* turned = MakeImage("turned", viewport->transform(), {60, 60}, {0, 10});
    turned->color({0, 1, 0});
    // Turned by 45 degrees, the square reaches about 42 pixels from its centre at (100, 210), past
    // all four sides of the mask. It leaves the red image little more than the mask's corners,
    // which is why red needs only 200 pixels where green needs 1000.
    turned->transform()->localEulerAngles({0, 0, 45});
    auto* label = MakeLabel<Engine::Label>("label", viewport->transform(), {200, 30}, {80, -15}, "WWWWWWWWWW",
                                           24, {0, 0, 1});
    // The label's rectangle covers 80..280 by 170..200. Left alignment starts the text inside the
    // mask, and without wrapping it stays on one line that crosses the mask's right edge at 130.
    label->alignment(TextAlignment::Left | TextAlignment::Middle);
    label->wordWrap(false);
    // Beside the mask, unclipped.
    MakeImage("beside", canvas->transform(), {20, 20}, {0, 100})->color({1, 1, 0});
    // A mask entirely off screen hides its content; one of no size too.
    auto* away =
        MakeRect("away", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {500, 0});
    away->gameObject()->AddComponent<Engine::RectMask2D>();
    // The offset of -500 undoes the parent's +500, so the image is centred on the screen again and
    // is larger than it. Only the mask of its parent, which lies around x 600, keeps it from
    // painting the whole picture.
    MakeImage("hidden", away->transform(), {400, 800}, {-500, 0})->color({1, 0, 1});
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    const Rect mask(70, 170, 60, 60);
    const Split red = SplitBy(shot, Red, mask);
    const Split green = SplitBy(shot, Green, mask);
    const Split blue = SplitBy(shot, Blue, mask);
    EXPECT_GT(red.inside, 200);
    EXPECT_EQ(red.outside, 0);
    EXPECT_GT(green.inside, 1000);
    EXPECT_EQ(green.outside, 0) << "the rotated image is clipped too";
    EXPECT_GT(blue.inside, 20);
    EXPECT_EQ(blue.outside, 0) << "the label is cut at the mask's edge";
    // Shows that clipping happens at the mask's edge, y 230, and does not cut away more than it
    // should.
    EXPECT_GE(Find(shot, Green).yMax, 229) << "the rotated image reaches the mask's top";
    EXPECT_TRUE(Near(shot.At(100, 300), {255, 255, 0})) << "the image beside the mask";
    EXPECT_EQ(Find(shot, [](Color32 c) { return c.r > 160 && c.b > 160 && c.g < 90; }).count, 0)
        << "nothing of the image under the mask off screen";
}

// A picture turned by a quarter either way keeps its texture along its own axes: a sprite whose
// left half is clear and right half opaque shows its opaque half upwards when turned a quarter
// to the left, downwards when turned to the right.
TEST_F(CanvasTest, AQuarterTurnedPictureTurnsItsTextureWithIt) {
    static constexpr std::uint8_t kHalfClear[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xff, 0xff, 0x3f, 0x03, 0x10, 0xff, 0x07, 0x00, 0x1e, 0xea, 0x06, 0xfa, 0x39, 0x2b, 0x65,
        0x6a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto sprite = Sprite::FromImage(
        "half", 2, 1, "png",
        std::make_shared<const std::vector<std::uint8_t>>(std::begin(kHalfClear), std::end(kHalfClear)));
    Canvas* canvas = MakeCanvas("Canvas");
    // A positive angle turns anticlockwise. After a quarter turn the 120 x 40 image is 40 wide and
    // 120 high: the left one covers 30..70 by 140..260, the right one 130..170. The probes at y
    // 245 and 155 are 15 pixels from the ends, well away from y 200, where the clear and opaque
    // halves meet.
    for (const float turn : {90.0f, -90.0f}) {
        Engine::Image* image = MakeImage(turn > 0 ? "left" : "right", canvas->transform(), {120, 40},
                                         {turn > 0 ? -50.0f : 50.0f, 0});
        image->sprite(sprite);
        image->color({1, 0, 0});
        image->transform()->localEulerAngles({0, 0, turn});
    }
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(Red(shot.At(50, 245))) << "turned left, the opaque half is above: " << Text(shot.At(50, 245));
    EXPECT_FALSE(Red(shot.At(50, 155))) << Text(shot.At(50, 155));
    EXPECT_TRUE(Red(shot.At(150, 155)))
        << "turned right, the opaque half is below: " << Text(shot.At(150, 155));
    EXPECT_FALSE(Red(shot.At(150, 245))) << Text(shot.At(150, 245));
    EXPECT_FALSE(Red(shot.At(40, 200))) << "nothing beside the turned picture";
}

TEST_F(CanvasTest, LabelTextLiesInItsRectangleAndItsRuns) {
    camera->backgroundColor(Color::black());
    Canvas* canvas = MakeCanvas("Canvas");
    auto* plain =
        MakeLabel<Engine::Label>("plain", canvas->transform(), {180, 60}, {0, 120}, "Tessara", 32, {1, 1, 0});
    plain->alignment(TextAlignment::Center | TextAlignment::Middle);
    auto* rich =
        MakeLabel<Engine::RichLabel>("rich", canvas->transform(), {180, 120}, {0, -60},
                                     "<color=#ff0000><u>Under</u></color> <color=#0000ff>blue</color> "
                                     "<color=#00ff00>wraps onto lines</color>",
                                     24);
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());

    const Rect plainRect(10, 290, 180, 60);
    const Split yellow = SplitBy(
        shot, [](Color32 c) { return c.r > 160 && c.g > 160 && c.b < 90; }, plainRect);
    EXPECT_GT(yellow.inside, 200);
    EXPECT_EQ(yellow.outside, 0);
    const Found plainText = Find(shot, [](Color32 c) { return c.r > 160 && c.g > 160 && c.b < 90; });
    EXPECT_NEAR(plainText.centerX(), 100, 3) << "centred";
    EXPECT_NEAR(plainText.centerY(), 320, 6) << "in the middle";

    // Every run's pixels lie in the box the layout gave it (the layout measured by SDL_ttf): the
    // boxes of the runs of one colour hold all of that colour.
    const std::vector<Engine::UiDrawRun> runs = RunsOf(rich);
    // One red run, one blue run and at least two green ones, since the green text does not fit on
    // the rest of the first line and each line needs a run of its own.
    ASSERT_GE(runs.size(), 4u);
    struct Colour {
        const char* name;
        std::function<bool(Color32)> match;
        Color color;
        // The least number of runs expected in this colour, not the exact one; wrapping may split
        // the text further.
        std::size_t runs;
    };
    const Colour colours[] = {
        {"red", Red, {1, 0, 0}, 1}, {"blue", Blue, {0, 0, 1}, 1}, {"green", Green, {0, 1, 0}, 2}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> boxes;
        for (const Engine::UiDrawRun& run : runs) {
            // Exact comparison works because the markup uses only the channel values 00 and ff,
            // which are exactly 0 and 1.
            if (run.color == c.color) {
                // One pixel of margin on each side allows for glyph edges that spill over the
                // measured box.
                boxes.push_back(Grown(run.screenRect, 1));
                EXPECT_TRUE(Rect(10, 80, 180, 120).Contains(run.screenRect.center())) << "in the label";
            }
        }
        EXPECT_GE(boxes.size(), c.runs);
        int inside = 0;
        int outside = 0;
        for (int row = 0; row < shot.height(); ++row) {
            for (int column = 0; column < shot.width(); ++column) {
                if (c.match(shot.Pixel(column, row))) {
                    const Vector2 p{column + 0.5f, shot.height() - row - 0.5f};
                    // A pixel counts as inside when any box of its colour holds it, so text spread
                    // over several lines is judged against all its boxes together and is counted
                    // once even where grown boxes overlap.
                    const bool in =
                        std::any_of(boxes.begin(), boxes.end(), [&](const Rect& r) { return r.Contains(p); });
                    (in ? inside : outside)++;
                }
            }
        }
        EXPECT_GT(inside, 60);
        EXPECT_EQ(outside, 0);
    }
    // The underlined run has a row of red as wide as its text; the plain run has none.
    const Found red = Find(shot, Red);
    const Found blue = Find(shot, Blue);
    // Letters leave gaps, so no row of plain text is filled across nine tenths of its width; only
    // an underline does that. The blue word serves as the counter-example.
    EXPECT_GE(red.bestRowCount, static_cast<int>(red.width() * 0.9f));
    // No letter of the blue word goes below the baseline, so its lowest pixel marks the baseline
    // of the shared line. With y up, a smaller value is lower.
    EXPECT_LT(red.bestRowY, blue.yMin) << "below the baseline";
    EXPECT_LT(blue.bestRowCount, static_cast<int>(blue.width() * 0.9f));
    EXPECT_GE(Find(shot, Green).bands, 2) << "wrapped onto a second line";
}

TEST_F(CanvasTest, BoldAndSizedRunsStandOnOneBaseline) {
    camera->backgroundColor(Color::black());
    Canvas* canvas = MakeCanvas("Canvas");
    auto* regular = MakeLabel<Engine::RichLabel>("regular", canvas->transform(), {180, 60}, {0, 150},
                                                 "<color=#ff0000>HHHH</color>", 28);
    // Same text, size and colour as the label above it, so only the weight differs. The two are
    // told apart by place: the regular one lies in y 320..380, the bold one in 220..280.
    auto* bold = MakeLabel<Engine::RichLabel>("bold", canvas->transform(), {180, 60}, {0, 50},
                                              "<b><color=#ff0000>HHHH</color></b>", 28);
    MakeLabel<Engine::RichLabel>("sized", canvas->transform(), {180, 80}, {0, -100},
                                 "<color=#0000ff><size=200%>HH</size></color><color=#00ff00>HH</color>", 20);
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    // Bold is drawn heavier than regular: the same text has clearly more pixels.
    const int regularCount = SplitBy(shot, Red, {10, 320, 180, 60}).inside;
    const int boldCount = SplitBy(shot, Red, {10, 220, 180, 60}).inside;
    EXPECT_GT(regularCount, 100);
    // Asks for over 30 percent more pixels, in whole numbers: 400 regular pixels would require
    // more than 520 bold ones.
    EXPECT_GT(boldCount, regularCount * 13 / 10);
    ASSERT_FALSE(RunsOf(bold).empty());
    EXPECT_TRUE(RunsOf(bold).front().bold);
    EXPECT_FALSE(RunsOf(regular).front().bold);

    // Capitals twice the size stand on the same baseline as the small ones after them.
    const Found big = Find(shot, Blue);
    const Found small = Find(shot, Green);
    ASSERT_GT(big.count, 50);
    ASSERT_GT(small.count, 20);
    // A capital H stands on the baseline with nothing below it, so the lowest pixel of each colour
    // gives that run's baseline. Aligning runs by their tops or middles would separate these two
    // values.
    EXPECT_NEAR(big.yMin, small.yMin, 1.0f);
    // The sizes are 40 and 20, but heights are whole pixel rows and rounding weighs more on the
    // small letters, so a factor of 1.7 is asked and not 2.
    EXPECT_GT(big.height(), small.height() * 1.7f) << "twice the size";
    EXPECT_LT(big.xMax, small.xMin);
}

TEST_F(CanvasTest, LinksAreHitWhereTheirTextIsDrawn) {
    camera->backgroundColor(Color::black());
    // Compares addresses: the layout must be using this platform's measurer itself. It is an
    // ASSERT because the positions checked below mean nothing with another one.
    ASSERT_EQ(&Engine::TextLayout::measurer(), &platform.measurer()) << "SDL_ttf measures the UI's text";
    // Narrow letters before the link: headless measuring (half the size a letter) would put the
    // link far to the right of where it is drawn.
    const std::string markup = "iiiiiiiiii <link=terms><color=#0000ff>terms</color></link> lll";
    struct Case {
        const char* name;
        float factor;  // screen pixels per canvas unit
        float fontSize;
    };
    // The link's letters stand inside its box to within their side bearings.
    constexpr float kTolerance = 3.0f;
    // Both cases come to 24 pixels of text in a label 190 pixels wide, since the sizes are divided
    // by the factor. Only the conversion between units and pixels differs, so a hit test that
    // forgets the scale fails in the second case alone.
    const Case cases[] = {{"one pixel a unit", 1, 24}, {"two pixels a unit", 2, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas("Canvas", c.factor);
        auto* label = MakeLabel<Engine::RichLabel>(
            "links", canvas->transform(), {190 / c.factor, 60 / c.factor}, {0, 0}, markup, c.fontSize);
        label->alignment(TextAlignment::Left | TextAlignment::Middle);
        Frames(1);
        const SdlTest::Picture shot = Shot();
        ASSERT_TRUE(shot.valid());
        const Found link = Find(shot, Blue);
        ASSERT_GT(link.count, 40);
        const auto runs = RunsOf(label);
        // Links are numbered from 0 in the markup, and this one is the first. Comparing both its
        // ends with a single run relies on the link staying on one line.
        const auto run = std::find_if(runs.begin(), runs.end(), [](const auto& r) { return r.link == 0; });
        ASSERT_NE(run, runs.end());
        EXPECT_NEAR(link.xMin, run->screenRect.xMin(), kTolerance) << "the link's first letter";
        EXPECT_NEAR(link.xMax, run->screenRect.xMax(), kTolerance) << "the link's last letter";
        // The points come from the drawn pixels, not from the layout, so a hit proves that drawing
        // and hit testing agree. One pixel in from either end must still hit; 8 pixels beyond,
        // more than the tolerance of 3, must give -1 for no link.
        EXPECT_EQ(label->FindIntersectingLink({link.centerX(), link.centerY()}, nullptr), 0);
        EXPECT_EQ(label->FindIntersectingLink({link.xMin + 1, link.centerY()}, nullptr), 0);
        EXPECT_EQ(label->FindIntersectingLink({link.xMax - 1, link.centerY()}, nullptr), 0);
        EXPECT_EQ(label->FindIntersectingLink({link.xMin - 8, link.centerY()}, nullptr), -1) << "the i's";
        EXPECT_EQ(label->FindIntersectingLink({link.xMax + 8, link.centerY()}, nullptr), -1) << "the l's";
        // The label must be gone before the next case draws its own, or the search for blue would
        // span both texts. The extra frame lets the removal take effect.
        Engine::Scene::Destroy(canvas->gameObject());
        Frames(1);
    }
    // Closed, the UI measures headless again.
    platform.Close();
    EXPECT_NE(&Engine::TextLayout::measurer(), static_cast<const Engine::ITextMeasurer*>(nullptr));
    // Half of 24 is 12 for any letter; a narrow i shows the difference from real font widths best.
    EXPECT_FLOAT_EQ(Engine::TextLayout::measurer().Advance(nullptr, 24, false, U'i'), 12.0f);
}

// What the UI measures is what SDL_ttf draws, at any size: in the regular face, and for bold text
// in the bold face beside it.
TEST_F(CanvasTest, TheMeasurerGivesTheWidthsSdlTtfDraws) {
    const Engine::ITextMeasurer& measurer = platform.measurer();
    const std::filesystem::path regular = Engine::Sdl::SdlTextPainter::kDefaultFontFile;
    const std::filesystem::path bold = regular.parent_path() / "DejaVuSans-Bold.ttf";
    ASSERT_TRUE(std::filesystem::is_regular_file(bold)) << "fonts-dejavu-core brings the bold face";
    struct Case {
        const char* text;
        float size;
        bool bold;
    };
    const Case cases[] = {
        {"Hello World", 12, false}, {"Hello World", 36, false},      {"iiiiiiiiii lll", 13, false},
        {"Score 1234", 24, true},   {"AVATAR Wave To", 48, true},    {"Tessara links here", 25, false},
        {"office fit", 11, false},  {"WWWWWWWWWWWWWWWW", 72, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + (c.bold ? " bold" : ""));
        float measured = 0;
        // Walks over bytes, which is right only while the texts are plain ASCII; a character of
        // several bytes would be measured as several letters.
        for (const char* p = c.text; *p; ++p) {
            measured += measurer.Advance(nullptr, c.size, c.bold, static_cast<char32_t>(*p));
        }
        TTF_Font* font = TTF_OpenFont((c.bold ? bold : regular).c_str(), static_cast<int>(c.size));
        ASSERT_NE(font, nullptr);
        // Hinting changes glyph widths, so the font opened here must use the same setting as the
        // engine's faces for the comparison to hold.
        TTF_SetFontHinting(font, Engine::Sdl::SdlFontFaces::kHinting);
        int drawn = 0;
        int height = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, c.text, &drawn, &height), 0);
        // The tolerance covers the whole text and not each letter: an error of 0.2 pixels a letter
        // adds up to 2.2 over the 11 characters of Hello World and fails.
        EXPECT_NEAR(measured, drawn, 1.5f);
        if (!c.bold) {
            EXPECT_NEAR(measurer.LineHeight(nullptr, c.size), TTF_FontLineSkip(font), 1.0f);
        }
        TTF_CloseFont(font);
    }
    EXPECT_GT(measurer.Advance(nullptr, 30, true, U'H'), measurer.Advance(nullptr, 30, false, U'H'));
    EXPECT_FLOAT_EQ(measurer.Advance(nullptr, 0, false, U'H'), 0);
    // A font that cannot be opened measures as the default one (its labels are not drawn).
    const Engine::Font lost("Lost", dir.Path() / "Lost.ttf", 0);
    EXPECT_FLOAT_EQ(measurer.Advance(&lost, 20, false, U'x'), measurer.Advance(nullptr, 20, false, U'x'));
}

// Three layers overlap at the screen's centre, each larger than the one over it: the overlay image
// covers 90..110, the camera canvas's 70..130 and the world sprite 50..150. Moving right from the
// centre therefore passes green, red and yellow in turn.
TEST_F(CanvasTest, CameraCanvasesAreDrawnBeforeOverlaysAndFollowTheirCamera) {
    camera->transform()->position({3, 1, -10});  // the world's origin is off to the lower left
    MakeSprite("world", Sprite::Solid("world", 100, 100), {1, 1, 0}, {3, 1, 0});  // at the screen's centre
    // Created first, but an overlay: drawn over the camera canvas.
    Canvas* overlay = MakeCanvas("Overlay");
    MakeImage("top", overlay->transform(), {20, 20})->color({0, 1, 0});
    // Seen through the camera, two pixels to the unit: fills the camera's view.
    Canvas* seen = MakeCanvas("Seen", 2.0f);
    seen->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    seen->worldCamera(camera);
    // From z -10 this puts the canvas plane at z -5, between the camera and the sprite at z 0.
    seen->planeDistance(5);
    MakeImage("under", seen->transform(), {30, 30})->color({1, 0, 0});
    // At two pixels to the unit the offset (40, 80) is 80 and 160 pixels from the screen's centre,
    // so the image is centred on (180, 360) and ends at x 190, just short of the probe at 191. It
    // stays there although the camera has moved.
    MakeImage("right", seen->transform(), {10, 10}, {40, 80})->color({0, 0, 1});
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    Check(shot, {
                    {"the overlay over the camera canvas", 100, 200, {0, 255, 0}},
                    {"the camera canvas over the world", 125, 200, {255, 0, 0}},
                    {"the camera canvas's edge, inside", 129.5f, 170.5f, {255, 0, 0}},
                    {"the world beyond it", 140, 200, {255, 255, 0}},
                    {"an image placed in camera-canvas units", 180, 360, {0, 0, 255}},
                    {"just outside it", 191, 360, Color32(kBackground)},
                });
    EXPECT_FALSE(Near(shot.At(130.5f, 200), {255, 0, 0})) << "the camera canvas's image ends at its edge";
}

TEST_F(CanvasTest, RawImagesShowTheirRenderTexturesTinted) {
    camera->backgroundColor({0.5f, 0.5f, 0.5f});
    Canvas* canvas = MakeCanvas("Canvas");
    struct Case {
        const char* name;
        std::shared_ptr<Engine::RenderTexture> texture;
        bool create;
        Color32 expected;
    };
    auto rgb565 = std::make_shared<Engine::RenderTexture>(32, 16, 0, Engine::RenderTextureFormat::RGB565);
    auto argb = std::make_shared<Engine::RenderTexture>(32, 16, 24, Engine::RenderTextureFormat::ARGB32);
    auto uncreated = std::make_shared<Engine::RenderTexture>(32, 16, 0, Engine::RenderTextureFormat::RGB565);
    const Color32 grey(Color(0.5f, 0.5f, 0.5f));
    // The tint multiplies the texture, so red over blank black stays black and over clear shows
    // the grey background. Only the case without a texture shows the red itself.
    const Case cases[] = {
        {"a blank texture without alpha is black", rgb565, true, {0, 0, 0}},
        {"a blank texture with alpha is clear", argb, true, grey},
        {"a texture not created shows nothing", uncreated, false, grey},
        {"without a texture, a plain rectangle of its colour", nullptr, false, {255, 0, 0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The null texture has create set to false, so it is not dereferenced here; a new case
        // without a texture must keep that.
        if (cases[i].create) {
            ASSERT_TRUE(cases[i].texture->Create());
        }
        auto* rect = MakeRect(cases[i].name, canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                              {60, 40}, {0, 150 - 100 * static_cast<float>(i)});
        auto* raw = rect->gameObject()->AddComponent<Engine::RawImage>();
        raw->texture(cases[i].texture);
        raw->color({1, 0, 0});
    }
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The same row as in the layout above: 200 + 150 - 100 * i, so 350 down to 50. The
        // rectangles are 60 wide and end at x 130, which puts the probe at 131 just outside.
        const float y = 350 - 100 * static_cast<float>(i);
        const Color32 got = shot.At(100, y);
        EXPECT_TRUE(Near(got, cases[i].expected)) << cases[i].name << ": " << Text(got);
        EXPECT_TRUE(Near(shot.At(131, y), grey)) << cases[i].name << ": outside";
    }
    // Only the two created textures have an entry in the painter; the uncreated and the missing
    // one add none.
    EXPECT_EQ(platform.window().painter().cachedRenderTextures(), 2u);

    // Released, its texture goes with the next frame; created again, it is blank again.
    const int live = Engine::Sdl::SdlTexture::LiveCount();
    // Released explicitly while the image and the case table still hold the object, so the cleanup
    // must follow from the release and not from the last pointer going away.
    rgb565->Release();
    Frames(1);
    EXPECT_EQ(platform.window().painter().cachedRenderTextures(), 1u);
    EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), live - 1);
    EXPECT_TRUE(Near(Shot().At(100, 350), grey));
}

}  // namespace
