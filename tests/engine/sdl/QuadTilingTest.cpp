// Pictures that share an edge tile the screen: a picture turned by a quarter, a half or three
// quarters beside a plain one leaves no pixel of the background between them and covers none
// twice, wherever the shared edge falls between pixel centres.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Sprite;
using Engine::Vector2;

constexpr int kScreen = 200;

// Half-transparent red over white: a pixel covered once is (255, 128, 128), twice (255, 64, 64).
constexpr Color kHalfRed{1.0f, 0.0f, 0.0f, 0.5f};
const Color32 kOnce{255, 128, 128, 255};

class QuadTilingTest : public SdlTest::SdlPlayerTest {
protected:
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        OpenOffscreen(kScreen, kScreen);
        MakeCamera(Color::white(), 1.0f);
        Engine::GameObject* o = Engine::Scene::CreateObject("Canvas");
        canvas = o->AddComponent<Engine::Canvas>();
    }

    Engine::Image* Piece(const char* name, const std::shared_ptr<const Sprite>& sprite, Vector2 size,
                         Vector2 position, float turn) {
        Engine::Image* image = EngineTest::MakeImage(name, canvas->transform(), size, position);
        image->sprite(sprite);
        image->color(kHalfRed);
        image->transform()->localEulerAngles({0, 0, turn});
        return image;
    }

    Engine::Canvas* canvas = nullptr;
};

// The rotated piece lies on one side of the plain piece, their shared edge at `edge` (canvas
// units, from the screen's centre); the union is 50 units long across the edge and 24 along it.
struct Side {
    const char* name;
    Vector2 direction;  // from the plain piece towards the turned one
};

TEST_F(QuadTilingTest, ATurnedPieceAndAPlainOneSharingAnEdgeCoverEachPixelBetweenThemOnce) {
    const Side sides[] = {{"right", {1, 0}}, {"left", {-1, 0}}, {"above", {0, 1}}, {"below", {0, -1}}};
    // Where the shared edge falls: on a pixel's border, a quarter, half and three quarters in.
    const float offsets[] = {0.0f, 0.25f, 0.5f, 0.75f};
    const Vector2 quadrants[] = {{-50, -50}, {50, -50}, {-50, 50}, {50, 50}};
    // A texture drawn on triangles and a plain colour filled as triangles take different paths
    // through the painter when turned; plain pieces are filled as rectangles either way.
    const std::pair<const char*, std::shared_ptr<const Sprite>> sprites[] = {
        {"textured", Sprite::RoundedSquare("square", 8, 0.0f)}, {"solid", Sprite::Solid("solid", 8, 8)}};
    for (const auto& [kind, sprite] : sprites) {
        for (const float turn : {90.0f, 180.0f, 270.0f}) {
            for (const Side& side : sides) {
                const std::string what =
                    std::string(kind) + " turned " + std::to_string(static_cast<int>(turn)) + " " + side.name;
                SCOPED_TRACE(what);
                const bool across = side.direction.x != 0.0f;
                std::vector<Engine::GameObject*> made;
                for (std::size_t i = 0; i < 4; ++i) {
                    const Vector2 edge = quadrants[i] + Vector2(offsets[i], offsets[i]);
                    const Vector2 d = side.direction;
                    const Vector2 plainSize = across ? Vector2(30, 24) : Vector2(24, 30);
                    const Vector2 turnedShown = across ? Vector2(20, 24) : Vector2(24, 20);
                    const bool quarter = turn != 180.0f;
                    const Vector2 turnedOwn = quarter ? Vector2(turnedShown.y, turnedShown.x) : turnedShown;
                    made.push_back(Piece("plain", sprite, plainSize, edge - d * 15.0f, 0.0f)->gameObject());
                    made.push_back(Piece("turned", sprite, turnedOwn, edge + d * 10.0f, turn)->gameObject());
                }
                Frames(1);
                const SdlTest::Picture shot = Shot();
                ASSERT_TRUE(shot.valid());
                for (std::size_t i = 0; i < 4; ++i) {
                    // The union in screen pixels, y up, kept a pixel and a half clear of its border.
                    const Vector2 edge = quadrants[i] + Vector2(offsets[i], offsets[i]) +
                                         Vector2(kScreen / 2.0f, kScreen / 2.0f);
                    const Vector2 d = side.direction;
                    const Vector2 far = edge + d * 20.0f;
                    const Vector2 near = edge - d * 30.0f;
                    const Vector2 half = across ? Vector2(0, 12) : Vector2(12, 0);
                    const float x0 = std::min(far.x, near.x) - half.x + 1.5f;
                    const float x1 = std::max(far.x, near.x) + half.x - 1.5f;
                    const float y0 = std::min(far.y, near.y) - half.y + 1.5f;
                    const float y1 = std::max(far.y, near.y) + half.y - 1.5f;
                    int wrong = 0;
                    std::string first;
                    for (float y = std::ceil(y0 - 0.5f) + 0.5f; y < y1; y += 1.0f) {
                        for (float x = std::ceil(x0 - 0.5f) + 0.5f; x < x1; x += 1.0f) {
                            const Color32 got = shot.At(x, y);
                            if (!SdlTest::Near(got, kOnce, 2)) {
                                if (wrong++ == 0) {
                                    first = SdlTest::Text(got) + " at (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ")";
                                }
                            }
                        }
                    }
                    EXPECT_EQ(wrong, 0) << "edge " << offsets[i] << " into a pixel: first " << first;
                }
                for (Engine::GameObject* o : made) {
                    o->SetActive(false);
                }
            }
        }
    }
}

}  // namespace
