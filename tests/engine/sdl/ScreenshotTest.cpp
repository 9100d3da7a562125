#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/Rendering/LabelData.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Resources.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Sprite;
using SdlTest::Near;
using SdlTest::Text;

// A PNG of the given size: its upper half one colour, its lower half another.
void WriteTwoTonePng(const std::filesystem::path& file, int size, Color32 top, Color32 bottom) {
    Engine::Sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    for (int row = 0; row < size; ++row) {
        const Color32 c = row < size / 2 ? top : bottom;
        auto* p = static_cast<std::uint8_t*>(s->pixels) + row * s->pitch;
        for (int x = 0; x < size; ++x) {
            p[x * 4] = c.r;
            p[x * 4 + 1] = c.g;
            p[x * 4 + 2] = c.b;
            p[x * 4 + 3] = c.a;
        }
    }
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0) << IMG_GetError();
}

using ScreenshotTest = SdlTest::SdlPlayerTest;

// A 200 x 400 canvas showing 2 world units above its centre: 100 pixels to the unit, the world
// origin at the pixel (100, 200). Every sprite has 100 pixels to the unit.
TEST_F(ScreenshotTest, KnownSceneReadsBackPixelByPixel) {
    OpenOffscreen(200, 400);
    const Color background(0.1f, 0.2f, 0.3f);
    MakeCamera(background, 2.0f);

    // A plain sprite.
    MakeSprite("red", Sprite::Solid("red", 40, 40), {1, 0, 0}, {-0.6f, 0.5f, 0});
    // Drawing order: the higher order wins although created first...
    MakeSprite("green", Sprite::Solid("green", 60, 60), {0, 1, 0}, {0.2f, 0.5f, 0}, 5);
    MakeSprite("blue", Sprite::Solid("blue", 60, 60), {0, 0, 1}, {0.5f, 0.5f, 0}, 1);
    // ...and a sorting group comes before any order within it.
    MakeSprite("purple", Sprite::Solid("purple", 60, 60), {0.5f, 0, 1}, {0.2f, -0.3f, 0}, 100);
    Engine::GameObject* group = Engine::Scene::CreateObject("group");
    group->AddComponent<Engine::SortingGroup>()->sortingOrder(200);
    MakeSprite("magenta", Sprite::Solid("magenta", 60, 60), {1, 0, 1}, {0.5f, -0.3f, 0}, 0, group);
    // Rotated: drawn as triangles.
    auto* orange = MakeSprite("orange", Sprite::Solid("orange", 40, 40), {1, 0.5f, 0}, {-0.6f, -0.3f, 0});
    orange->transform()->localEulerAngles({0, 0, 45});
    // A rounded square tints its white shape.
    MakeSprite("rounded", Sprite::RoundedSquare("rounded", 80, 30), {0, 1, 1}, {-0.4f, -1.2f, 0});
    // A PNG sprite from the resources, decoded by the back end, scaled twice its size.
    Engine::Resources::SetFolder(dir.Path() / "Resources");
    WriteTwoTonePng(dir.Path() / "Resources/Sprites/TwoTone.png", 20, {255, 0, 0}, {0, 0, 255});
    auto png = Engine::Resources::LoadSprite("Sprites/TwoTone");
    ASSERT_TRUE(png);
    MakeSprite("png", png, Color::white(), {0.5f, -1.2f, 0})->transform()->localScale({2, 2, 1});
    // Half transparent white.
    MakeSprite("veil", Sprite::Solid("veil", 30, 30), {1, 1, 1, 0.5f}, {0.5f, -1.8f, 0});

    Frames(1);
    // A label is drawn the way the UI pass draws it: through the painter, in a screen rectangle.
    Engine::LabelData label;
    label.text = "Tessara";
    label.fontSize = 32;
    label.color = {1, 1, 0};
    label.alignment = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;
    const Engine::Rect labelRect(10, 330, 180, 50);
    platform.window().painter().DrawLabel(label, {}, labelRect);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    ASSERT_EQ(shot.width(), 200);
    ASSERT_EQ(shot.height(), 400);

    const Color32 bg(background);
    const Color32 mid(static_cast<std::uint8_t>((bg.r + 255) / 2),
                      static_cast<std::uint8_t>((bg.g + 255) / 2),
                      static_cast<std::uint8_t>((bg.b + 255) / 2));
    struct Probe {
        const char* what;
        float x, y;
        Color32 expected;
    };
    const Probe probes[] = {
        {"background, lower left", 5, 5, bg},
        {"background, top middle", 100, 395, bg},
        {"red sprite's centre", 40, 250, {255, 0, 0}},
        {"just outside the red sprite", 62, 250, bg},
        {"green alone", 100, 250, {0, 255, 0}},
        {"green over blue (order 5 over 1)", 135, 250, {0, 255, 0}},
        {"blue alone", 170, 250, {0, 0, 255}},
        {"purple alone", 100, 170, {127, 0, 255}},
        {"magenta's group over purple's order", 135, 170, {255, 0, 255}},
        {"rotated sprite's centre", 40, 170, {255, 127, 0}},
        {"rotated sprite leaves its box's corner", 22, 188, bg},
        {"rounded square's centre", 60, 80, {0, 255, 255}},
        {"rounded square's straight edge", 21, 80, {0, 255, 255}},
        {"rounded square's corner is transparent", 20.5f, 119.5f, bg},
        {"PNG sprite's upper half", 150, 92, {255, 0, 0}},
        {"PNG sprite's lower half", 150, 68, {0, 0, 255}},
        {"half transparent white over the background", 150, 20, mid},
    };
    for (const Probe& p : probes) {
        const Color32 got = shot.At(p.x, p.y);
        EXPECT_TRUE(Near(got, p.expected))
            << p.what << ": " << Text(got) << " instead of " << Text(p.expected);
    }

    // The label's yellow lies inside its rectangle, and there is plenty of it.
    int inside = 0;
    int outside = 0;
    for (int row = 0; row < shot.height(); ++row) {
        for (int column = 0; column < shot.width(); ++column) {
            const Color32 c = shot.Pixel(column, row);
            if (c.r > 160 && c.g > 160 && c.b < 100) {
                const bool in = labelRect.Contains({column + 0.5f, shot.height() - row - 0.5f});
                (in ? inside : outside)++;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(ScreenshotTest, WithoutMainCameraTheFrameIsBlackAndSpritesAreNotDrawn) {
    OpenOffscreen(64, 64);
    MakeSprite("red", Sprite::Solid("red", 40, 40), {1, 0, 0}, {0, 0, 0});
    Frames(1);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(Near(shot.At(32, 32), {0, 0, 0}));
}

TEST_F(ScreenshotTest, SpriteThatCannotBeDecodedIsReportedOnceAndTheRestIsDrawn) {
    OpenOffscreen(100, 100);
    MakeCamera({0, 0, 0}, 0.5f);  // 100 pixels to the unit
    auto junk = std::make_shared<const std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2});
    MakeSprite("broken", Sprite::FromImage("broken", 20, 20, "png", junk), Color::white(), {-0.25f, 0, 0});
    MakeSprite("fine", Sprite::Solid("fine", 20, 20), {0, 1, 0}, {0.25f, 0, 0});
    Frames(3);
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "'broken'"));
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(Near(shot.At(75, 50), {0, 255, 0}));
    EXPECT_TRUE(Near(shot.At(25, 50), {0, 0, 0}));
}

TEST_F(ScreenshotTest, ScreenshotIntoAMissingFolderFailsWithTheFileNamed) {
    OpenOffscreen(16, 16);
    Frames(1);
    const auto file = dir.Path() / "no" / "such" / "folder" / "shot.png";
    EXPECT_FALSE(platform.screenshots().Capture(file));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, file.string()));
    // A renderer that is not open has nothing to read back.
    auto closed = std::make_shared<Engine::Sdl::SdlWindowRenderer>();
    EXPECT_FALSE(Engine::Sdl::SdlScreenshotWriter(closed).Capture(dir.Path() / "closed.png"));
}

}  // namespace
