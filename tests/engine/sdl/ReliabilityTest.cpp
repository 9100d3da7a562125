#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/Rendering/LabelData.h"
#include "engine/Rendering/RenderTexture.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RichLabel.h"
#include "engine/sdl/TextRun.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Sprite;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // freed memory sits in quarantine: the process grows regardless
#else
constexpr bool kSanitized = false;
#endif

// The process's resident memory in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

using ReliabilityTest = SdlTest::SdlPlayerTest;

// Every frame changes what is drawn: a label's text, the texts of a canvas's labels and a group's
// alpha, and every few frames a new procedural sprite, a new picture and a new render texture; the
// old ones are let go. Textures, caches and memory stay flat, and all go at quit.
TEST_F(ReliabilityTest, TenThousandFramesKeepTexturesAndMemoryFlat) {
    OpenOffscreen(108, 192);
    MakeCamera({0.1f, 0.1f, 0.1f}, 1.0f);
    Engine::GameObject* board = Engine::Scene::CreateObject("board");
    board->AddComponent<Engine::SortingGroup>()->sortingOrder(1);
    auto tile = Sprite::RoundedSquare("tile", 24, 6);
    for (int i = 0; i < 16; ++i) {
        MakeSprite("tile", tile, {0.8f, 0.8f, 0.8f}, {(i % 4 - 1.5f) * 0.3f, (i / 4 - 1.5f) * 0.3f, 0}, 0,
                   board);
    }
    auto* changing = MakeSprite("changing", Sprite::Circle("c0", 16), {1, 0, 0}, {0, 0.7f, 0}, 5);

    // The UI: half a pixel to the unit, a plain and a rich label, a fading group, a masked image and
    // a raw image over a render texture.
    Engine::GameObject* canvasObject = Engine::Scene::CreateObject("Canvas");
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvasObject->AddComponent<Engine::CanvasScaler>()->scaleFactor(0.5f);
    auto* scoreRect = EngineTest::MakeRect("score", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                           {0.5f, 0.5f}, {200, 60}, {0, 120});
    auto* score = scoreRect->gameObject()->AddComponent<Engine::Label>();
    score->fontSize(40);
    auto* faded = EngineTest::MakeRect("faded", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {200, 120}, {0, -100});
    auto* group = faded->gameObject()->AddComponent<Engine::CanvasGroup>();
    faded->gameObject()->AddComponent<Engine::RectMask2D>();
    auto* rich =
        EngineTest::MakeRect("rich", faded->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
            ->gameObject()
            ->AddComponent<Engine::RichLabel>();
    rich->fontSize(28);
    EngineTest::MakeImage("panel", faded->transform(), {240, 60}, {0, -40})->sprite(tile);
    auto* video = EngineTest::MakeRect("video", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {64, 36}, {0, 0})
                      ->gameObject()
                      ->AddComponent<Engine::RawImage>();

    Engine::LabelData label;
    label.fontSize = 14;
    int textures = 0;
    std::size_t texts = 0;
    std::size_t advances = 0;
    long warmKb = 0;
    constexpr int kFrames = 10000;
    constexpr int kWarmUp = 500;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame % 7 == 0) {
            changing->sprite(frame % 2
                                 ? Sprite::Circle("c" + std::to_string(frame), 10 + frame % 9)
                                 : Sprite::RoundedSquare("r" + std::to_string(frame), 10 + frame % 9, 3));
        }
        if (frame % 50 == 1) {
            auto texture = std::make_shared<Engine::RenderTexture>(64 + frame % 7, 36, 0,
                                                                   Engine::RenderTextureFormat::RGB565);
            ASSERT_TRUE(texture->Create());
            video->texture(std::move(texture));
        }
        score->text(std::to_string(frame * 17));
        rich->text("<b>Best</b> <u><color=#ffcc00>" + std::to_string(frame) +
                   "</color></u> <link=more>more</link>");
        group->alpha(static_cast<float>(frame % 9 + 1) / 10.0f);
        player.Step(1.0f / 60);
        label.text = "Score " + std::to_string(frame);
        const Engine::Sdl::TextRun runs[] = {{"Best ", {1, 1, 1}, false},
                                             {label.text, {1, 1, 0}, frame % 2 == 0}};
        platform.window().painter().DrawLabel(label, runs, {4, 4, 100, 40});
        if (frame == kWarmUp) {
            textures = Engine::Sdl::SdlTexture::LiveCount();
            texts = platform.window().painter().text().cachedTextures();
            advances = platform.measurer().cachedAdvances();
            warmKb = ResidentKb();
        }
        if (frame > kWarmUp && frame % 500 == 0) {
            // One sprite texture may be new since, and one label text: never more. The texts kept
            // are this frame's and the last frame's; every character was measured in the warm-up.
            ASSERT_LE(Engine::Sdl::SdlTexture::LiveCount(), textures + 2) << "frame " << frame;
            ASSERT_LE(platform.window().painter().cachedSprites(), 3u);
            ASSERT_LE(platform.window().painter().cachedRenderTextures(), 1u);
            ASSERT_LE(platform.window().painter().text().cachedTextures(), texts + 1);
            ASSERT_EQ(platform.measurer().cachedAdvances(), advances);
        }
    }
    EXPECT_EQ(platform.window().framesRendered(), kFrames);
    if (!kSanitized) {
        EXPECT_LT(ResidentKb() - warmKb, 16 * 1024) << "resident memory grew after the warm-up";
    }
    player.Quit();
    platform.Close();
    EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), 0);
    EXPECT_EQ(TTF_WasInit(), 0) << "every font closed, SDL_ttf stopped";
}

}  // namespace
