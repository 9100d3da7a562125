#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/Rendering/LabelData.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/sdl/TextRun.h"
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

// Every frame changes what is drawn: a label's text, and every few frames a new procedural sprite
// and a new picture; the old ones are let go. Textures and memory stay flat, and all go at quit.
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

    Engine::LabelData label;
    label.fontSize = 14;
    int textures = 0;
    long warmKb = 0;
    constexpr int kFrames = 10000;
    constexpr int kWarmUp = 500;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame % 7 == 0) {
            changing->sprite(frame % 2
                                 ? Sprite::Circle("c" + std::to_string(frame), 10 + frame % 9)
                                 : Sprite::RoundedSquare("r" + std::to_string(frame), 10 + frame % 9, 3));
        }
        player.Step(1.0f / 60);
        label.text = "Score " + std::to_string(frame);
        const Engine::Sdl::TextRun runs[] = {{"Best ", {1, 1, 1}, false},
                                             {label.text, {1, 1, 0}, frame % 2 == 0}};
        platform.window().painter().DrawLabel(label, runs, {4, 4, 100, 40});
        if (frame == kWarmUp) {
            textures = Engine::Sdl::SdlTexture::LiveCount();
            warmKb = ResidentKb();
        }
        if (frame > kWarmUp && frame % 500 == 0) {
            // One sprite texture may be new since, and one label text: never more.
            ASSERT_LE(Engine::Sdl::SdlTexture::LiveCount(), textures + 2) << "frame " << frame;
            ASSERT_LE(platform.window().painter().cachedSprites(), 3u);
            ASSERT_LE(platform.window().painter().text().cachedTextures(), 6u);
        }
    }
    EXPECT_EQ(platform.window().framesRendered(), kFrames);
    if (!kSanitized) {
        EXPECT_LT(ResidentKb() - warmKb, 16 * 1024) << "resident memory grew after the warm-up";
    }
    player.Quit();
    platform.Close();
    EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), 0);
}

}  // namespace
