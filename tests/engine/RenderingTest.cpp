/*
 * Checks sprites, renderers, animators and video players through values a program can compare:
 * sampled alpha, names joined in draw order, and the calls the components record. The tests run in
 * a player supplied by the fixture, and Scene puts the objects they make into it. Frames steps
 * that player, with an optional step length in seconds, so results that depend on time can be
 * worked out by hand. Log gathers the warnings, which lets a refused request be checked by its log
 * line as well as by its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Rendering/Animator.h"
#include "engine/Rendering/RenderTexture.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Rendering/VideoPlayer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::LogType;
using Engine::Scene;
using Engine::Sprite;
using Engine::SpriteRenderer;
using EngineTest::PlayerTest;

using RenderingTest = PlayerTest;

TEST_F(RenderingTest, ProceduralSpritesCoverTheirShape) {
    auto solid = Sprite::Solid("solid", 4, 2);
    auto rounded = Sprite::RoundedSquare("rounded", 100, 20);
    auto circle = Sprite::Circle("circle", 100);
    ASSERT_TRUE(solid && rounded && circle);
    // Each row samples one pixel, counted from 0, so x = 4 is already outside the sprite that is 4
    // wide. Outside pixels read as alpha 0.
    struct Case {
        const char* name;
        std::shared_ptr<const Sprite> sprite;
        int x, y;
        float alpha;
    };
    // Distances run from the pixel's centre. On the rounded square, pixel (0, 0) is 19.5 * 1.414 =
    // 27.6 from the arc centre at (20, 20), beyond the radius of 20, while (8, 8) is 16.3 away and
    // inside. On the circle, pixel (85, 85) is 35.5 * 1.414 = 50.2 from the centre, and 50 - 50.2
    // + 0.5 gives about the 0.296 expected.
    const Case cases[] = {
        {"solid inside", solid, 0, 0, 1},
        {"solid corner", solid, 3, 1, 1},
        {"solid outside", solid, 4, 0, 0},
        {"rounded centre", rounded, 50, 50, 1},
        {"rounded edge middle", rounded, 0, 50, 1},
        {"rounded corner pixel is cut", rounded, 0, 0, 0},
        {"rounded just inside the arc", rounded, 8, 8, 1},
        {"circle centre", circle, 50, 50, 1},
        {"circle corner", circle, 2, 2, 0},
        {"circle: the last pixel on the axis", circle, 99, 49, 1},
        {"circle: a pixel the edge crosses is partly covered", circle, 85, 85, 0.296f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.sprite->AlphaAt(c.x, c.y), c.alpha, 0.05f);
    }
    EXPECT_EQ(rounded->cornerRadius(), 20.0f);
    // A radius is limited to half the side: 50 asked on a square of 10 gives 5.
    EXPECT_EQ(Sprite::RoundedSquare("huge radius", 10, 50)->cornerRadius(), 5.0f);
    EXPECT_FLOAT_EQ(circle->size().x, 1.0f);  // 100 pixels at 100 pixels per unit
    EXPECT_EQ(solid->shape(), Engine::SpriteShape::Solid);

    // A zero dimension or a zero density yields no sprite at all. The total of two warnings
    // matches these two refusals, so limiting the radius above must stay silent.
    EXPECT_EQ(Sprite::Solid("empty", 0, 4), nullptr);
    EXPECT_EQ(Sprite::Circle("no density", 4, 0.0f), nullptr);
    EXPECT_EQ(Log().Count(LogType::Warning), 2u);
}

TEST_F(RenderingTest, ColoursConvertToBytesByCuttingTheFraction) {
    // 0.5 * 255 is 127.5, which becomes 127; rounding would give 128.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 127, 0, 255));
    // Values outside 0 to 1 are clamped before the conversion, and a NaN channel ends as 0.
    EXPECT_EQ(Color32(Color(2, -1, std::nanf(""), 0)), Color32(255, 0, 0, 0));
    const Color back = Color32(0, 255, 0, 128);
    EXPECT_NEAR(back.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(Color(1, 1, 1, 1).WithAlpha(0.4f).a, 0.4f);
}

TEST_F(RenderingTest, SpriteRenderersDrawBottomFirst) {
    auto sprite = Sprite::Solid("s", 1, 1);
    // Returns the renderer so that a caller can still change it, as the "noSprite" and "off" rows
    // do. The sprite is set for each one because a renderer without a sprite is not drawn.
    auto make = [&](const char* name, int order, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* o = Scene::CreateObject(name);
        if (parent) {
            o->transform()->SetParent(parent->transform(), false);
        }
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite(sprite);
        r->sortingOrder(order);
        return r;
    };
    make("front", 5);
    make("back", -1);
    Engine::GameObject* piece = Scene::CreateObject("piece");
    auto* group = piece->AddComponent<Engine::SortingGroup>();
    // Made in the reverse of their sorting order, so creation order alone would put block2 first.
    make("block2", 1, piece);
    make("block1", 0, piece);
    make("mid", 0);
    // Order 9 would put these two last in the list; their absence shows that a missing sprite or a
    // disabled renderer takes them out.
    make("noSprite", 9)->sprite(nullptr);
    make("off", 9)->enabled(false);

    auto names = [&] {
        std::string s;
        for (const SpriteRenderer* r : SpriteRenderer::InDrawOrder(player)) {
            s += r->name() + " ";
        }
        return s;
    };
    // The piece's group (order 0, made before "mid") keeps its blocks together below "mid".
    EXPECT_EQ(names(), "back block1 block2 mid front ");
    // Changing the group alone moves both blocks between "mid" (0) and "front" (5). Their own
    // orders, 0 and 1, count only inside the group.
    group->sortingOrder(3);  // a selected piece draws above the others
    EXPECT_EQ(names(), "back mid block1 block2 front ");
}

// Renderers leave the live list from anywhere in it (switched off, deactivated, destroyed) and
// come back; the drawn set and its order follow every change.
TEST_F(RenderingTest, DrawOrderFollowsRenderersLeavingAndComing) {
    auto sprite = Sprite::Solid("s", 1, 1);
    // The index in this list equals the digit in the object's name, which is what makes the
    // expected strings below readable.
    std::vector<SpriteRenderer*> made;
    for (int i = 0; i < 6; ++i) {
        auto* r = Scene::CreateObject("r" + std::to_string(i))->AddComponent<SpriteRenderer>();
        r->sprite(sprite);
        made.push_back(r);
    }
    auto names = [&] {
        std::string s;
        for (const SpriteRenderer* r : SpriteRenderer::InDrawOrder(player)) {
            s += r->name() + " ";
        }
        return s;
    };
    // Three ways of leaving: the component is switched off, its object is deactivated, its object
    // is destroyed. Destruction waits for the end of a frame, hence the step before the check.
    made[1]->enabled(false);
    made[0]->gameObject()->SetActive(false);
    Scene::Destroy(made[3]->gameObject());
    Frames(1);
    EXPECT_EQ(names(), "r2 r4 r5 ");
    made[1]->enabled(true);
    made[0]->gameObject()->SetActive(true);
    // r5 moves to the front by its order of -1. The others tie at the same order and sort by
    // creation, so r0 and r1 return to their old places and are not appended at the end.
    made[5]->sortingOrder(-1);
    EXPECT_EQ(names(), "r5 r0 r1 r2 r4 ");
    made[2]->enabled(false);
    made[2]->enabled(false);  // twice: still out once
    made[4]->enabled(false);
    EXPECT_EQ(names(), "r5 r0 r1 ");
    // r4 stays switched off, so only r2 comes back, again in its place by creation.
    made[2]->enabled(true);
    EXPECT_EQ(names(), "r5 r0 r1 r2 ");
}

TEST_F(RenderingTest, AnimatorRecordsStatesAndPulsesWhileLive) {
    auto* animator = Scene::Create<Engine::Animator>("icon");
    // A base scale other than 1 shows that the pulse multiplies the scale the object already has
    // and later restores that scale.
    animator->transform()->localScale({2, 2, 2});
    animator->Play("Idle");
    animator->SetTrigger("Pulse");
    EXPECT_EQ(animator->currentState(), "Pulse");
    // Played states and triggers share one history, in the order of the calls.
    EXPECT_EQ(animator->history(), (std::vector<std::string>{"Idle", "Pulse"}));

    // One full swing takes a second and reaches 10 % either way. After 0.25 s the scale is 2 * (1
    // + 0.1) = 2.2; after 0.75 s it is 2 * (1 - 0.1) = 1.8.
    animator->Pulse(1.0f, 0.1f);
    Frames(1, 0.25f);  // Start and the first Update: a quarter period, the top of the swing
    EXPECT_NEAR(animator->transform()->localScale().x, 2.2f, 1e-4f);
    Frames(1, 0.5f);
    EXPECT_NEAR(animator->transform()->localScale().x, 1.8f, 1e-4f);

    animator->enabled(false);  // the scale goes back
    EXPECT_EQ(animator->transform()->localScale(), Engine::Vector3(2, 2, 2));
    Frames(1);
    EXPECT_EQ(animator->transform()->localScale(), Engine::Vector3(2, 2, 2));
    // Enabling is enough to resume the swing; Pulse need not be called again.
    animator->enabled(true);
    Frames(1, 0.25f);
    EXPECT_NEAR(animator->transform()->localScale().x, 2.2f, 1e-4f);
    // The scale is restored within the call, with no frame in between.
    animator->StopPulse();
    EXPECT_EQ(animator->transform()->localScale(), Engine::Vector3(2, 2, 2));
    // A first argument of zero is refused: nothing pulses, and one warning is logged.
    animator->Pulse(0.0f, 1.0f);
    EXPECT_FALSE(animator->pulsing());
    EXPECT_EQ(Log().Count(LogType::Warning), 1u);
}

TEST_F(RenderingTest, VideoPlayerRecordsItsCalls) {
    auto* video = Scene::Create<Engine::VideoPlayer>("video");
    auto texture = std::make_shared<Engine::RenderTexture>(540, 300, 0, Engine::RenderTextureFormat::RGB565);
    // Constructing a render texture does not create it; Create does that, and Release undoes it.
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->Create());
    // RGB565 packs 5 + 6 + 5 = 16 bits into a pixel.
    EXPECT_EQ(texture->BytesPerPixel(), 2u);
    video->targetTexture(texture);
    video->url("file:///data/tutorial/step1.mp4");
    video->isLooping(true);
    video->Play();
    EXPECT_TRUE(video->isPlaying());
    video->Pause();
    EXPECT_TRUE(video->isPaused());
    video->Stop();
    EXPECT_FALSE(video->isPlaying());
    // Play, Pause and Stop each leave one entry; setting the texture, the url or the looping flag
    // leaves none.
    ASSERT_EQ(video->calls().size(), 3u);
    EXPECT_EQ(video->calls()[0].action, Engine::VideoPlayer::Action::Play);
    EXPECT_EQ(video->calls()[0].url, "file:///data/tutorial/step1.mp4");
    EXPECT_TRUE(video->calls()[0].looping);
    EXPECT_EQ(video->calls()[0].target, texture);

    video->Play();
    video->gameObject()->SetActive(false);  // hiding the player stops it
    EXPECT_FALSE(video->isPlaying());
    video->Play();  // refused while hidden
    // Three earlier entries plus the Play before hiding make four, so neither the stop caused by
    // hiding nor the refused Play is recorded.
    EXPECT_EQ(video->calls().size(), 4u);
    EXPECT_TRUE(Log().Contains(LogType::Warning, "cannot play"));
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
}

}  // namespace
