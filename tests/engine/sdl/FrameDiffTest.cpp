// A frame redraws only what changed since the last one: the part it finds, and the pixels, which
// must be those of a whole redraw whatever changes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Rendering/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/sdl/FrameDiff.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Scene;
using Engine::Sprite;
using Engine::Vector2;
using Engine::Sdl::FrameDiff;
using Entry = FrameDiff::Entry;

// Builds a sprite entry whose corners run round the edge of its bounds, starting at the bounds'
// own x and y. Bounds {20, 0, 10, 10} give (20, 0), (20, 10), (30, 10), (30, 0). The kind is left
// as an Entry starts out, so a test that needs a texture sets it afterwards.
Entry Quad(std::shared_ptr<const Sprite> sprite, SDL_Rect bounds, Color tint = Color::white()) {
    Entry e;
    e.resource = sprite;
    const auto x = static_cast<float>(bounds.x);
    const auto y = static_cast<float>(bounds.y);
    e.corners = {Vector2{x, y}, Vector2{x, y + bounds.h}, Vector2{x + bounds.w, y + bounds.h},
                 Vector2{x + bounds.w, y}};
    e.tint = tint;
    e.bounds = bounds;
    return e;
}

// SDL_Rect is a plain C struct without ==, so its four fields are compared. An empty result has to
// match {0, 0, 0, 0} exactly.
bool SameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Text(SDL_Rect r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "}";
}

TEST(FrameDiffTest, ThePartToRedrawHoldsEveryChangeAndEveryEntryItTouchesWhole) {
    const auto a = Sprite::RoundedSquare("a", 16, 4);
    const auto b = Sprite::RoundedSquare("b", 16, 4);
    // The entries stand in a row with gaps of 10 pixels, so a result that takes in a neighbour by
    // mistake shows in the numbers. The first two share a sprite and the third has another, which
    // gives the sprite and order cases something to differ by.
    const std::vector<Entry> before{Quad(a, {0, 0, 10, 10}), Quad(a, {20, 0, 10, 10}),
                                    Quad(b, {40, 0, 10, 10})};
    // The change edits a copy of the list above, and expected is the one rect that must cover the
    // difference between the two lists.
    struct Case {
        const char* name;
        std::function<void(std::vector<Entry>&)> change;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {"nothing", [](std::vector<Entry>&) {}, {0, 0, 0, 0}},
        {"a tint", [](std::vector<Entry>& e) { e[1].tint = Color(1, 0, 0); }, {20, 0, 10, 10}},
        {"another sprite", [&](std::vector<Entry>& e) { e[2].resource = a; }, {40, 0, 10, 10}},
        {"a move: where it was and where it is",
         [&](std::vector<Entry>& e) {
             // The old place spans x 0..10 and y 0..10, the new one x 2..7 and y 30..35. The rect
             // round both is x 0..10 by y 0..35.
             e[0] = Quad(a, {2, 30, 5, 5});
         },
         {0, 0, 10, 35}},
        {"a move onto a neighbour: the neighbour whole",
         [&](std::vector<Entry>& e) {
             // The move alone covers x 0..25, which cuts through the neighbour at 20..30. The rect
             // has to grow to 30, or that neighbour would be redrawn in part.
             e[0] = Quad(a, {15, 0, 10, 10});
         },
         {0, 0, 30, 10}},
        {"one gone at the end", [](std::vector<Entry>& e) { e.pop_back(); }, {40, 0, 10, 10}},
        {"one more, over the first",
         [&](std::vector<Entry>& e) {
             // The new entry covers just x and y 5..7, but it lies on the first entry, so the
             // result grows to the whole of that one.
             e.push_back(Quad(b, {5, 5, 2, 2}));
         },
         {0, 0, 10, 10}},
        {"the order of two: both", [](std::vector<Entry>& e) { std::swap(e[1], e[2]); }, {20, 0, 30, 10}},
        {"a render texture: always",
         [](std::vector<Entry>& e) {
             // A texture can get new pixels while its entry stays equal, so equal lists are no
             // proof that the picture is the same.
             e[1].kind = Entry::Kind::Texture;
             e[1].resource.reset();
         },
         {20, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> now = before;
        // The case is picked out by its name, so the two strings must stay alike. On the ordinary
        // path below it would compare a sprite with a texture, and would no longer show that an
        // unchanged texture is redrawn.
        if (std::string(c.name) == "a render texture: always") {
            // A render texture in both frames, unchanged in the list.
            std::vector<Entry> previous = before;
            c.change(previous);
            c.change(now);
            const SDL_Rect got = FrameDiff::Changed(previous, now);
            EXPECT_TRUE(SameRect(got, c.expected)) << Text(got);
            continue;
        }
        c.change(now);
        const SDL_Rect got = FrameDiff::Changed(before, now);
        EXPECT_TRUE(SameRect(got, c.expected)) << Text(got);
    }
}

TEST(FrameDiffTest, ASpriteMadeWhereAGoneOneLivedIsNotTheSame) {
    Entry old;
    {
        // The inner scope drops the test's own pointer before the next sprite is made, so the new
        // sprite may get the old one's address. Corners, bounds and tint are equal in both
        // entries, which leaves the resource alone to tell them apart.
        auto gone = Sprite::RoundedSquare("gone", 16, 4);
        old = Quad(gone, {0, 0, 10, 10});
    }
    const auto fresh = Sprite::RoundedSquare("fresh", 16, 4);
    EXPECT_FALSE(FrameDiff::Same(old, Quad(fresh, {0, 0, 10, 10})));
    // The counterpart: two entries built separately from one living sprite do match, so the check
    // above can't pass just because Same refuses everything.
    EXPECT_TRUE(FrameDiff::Same(Quad(fresh, {0, 0, 10, 10}), Quad(fresh, {0, 0, 10, 10})));
}

// A scene of tiles and blocks, a rotated and a see-through sprite, and a UI with an image, a label
// and a masked image; each step changes something, and the frame drawn after it must equal, byte
// for byte, the same frame drawn whole.
class PartialRedrawTest : public SdlTest::SdlPlayerTest {
protected:
    static Engine::RectTransform* UiRect(const char* name, Engine::Transform* parent, Vector2 size,
                                         Vector2 position) {
        GameObject* o = Scene::CreateObject(name);
        Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
        o->transform()->SetParent(parent, false);
        rect->sizeDelta(size);
        rect->anchoredPosition(position);
        return rect;
    }

    // Copies the window's picture out of the surface, pitch times height bytes, so padding at the
    // row ends is compared too. If the read fails, the test is marked failed here and an empty
    // vector comes back.
    std::vector<std::uint8_t> Pixels() {
        Engine::Sdl::SurfacePtr surface = platform.window().ReadPixels();
        EXPECT_TRUE(surface);
        if (!surface) {
            return {};
        }
        const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
        return {bytes,
                bytes + static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h)};
    }
};

TEST_F(PartialRedrawTest, EveryChangeDrawsThePixelsOfAWholeRedraw) {
    OpenOffscreen(240, 320);
    // The view is twice 3.2 units high, and 320 / 6.4 = 50.
    Engine::Camera* camera = MakeCamera({0.1f, 0.12f, 0.2f}, 3.2f);  // 50 pixels to the unit
    const auto tile = Sprite::RoundedSquare("tile", 48, 8);
    const auto block = Sprite::RoundedSquare("block", 44, 10);
    const auto dot = Sprite::Circle("dot", 32);
    std::vector<Engine::SpriteRenderer*> tiles;
    std::vector<Engine::SpriteRenderer*> blocks;
    // Lays a 4 by 4 board, with a block on tiles 0, 3, 6, 9, 12 and 15. Tile 6, for example, has
    // column 2 and row 1, so it and blocks[2] stand at (0.525, 0.275).
    for (int i = 0; i < 16; ++i) {
        const float x = (i % 4 - 1.5f) * 1.05f;
        const float y = (i / 4 - 1.5f) * 1.05f + 0.8f;
        tiles.push_back(MakeSprite("Tile", tile, {0.3f, 0.3f, 0.35f}, {x, y, 0}, 0));
        if (i % 3 == 0) {
            blocks.push_back(MakeSprite("Block", block, {0.9f, 0.3f, 0.3f}, {x, y, 0}, 1));
        }
    }
    Engine::SpriteRenderer* piece = MakeSprite("Piece", block, {0.3f, 0.5f, 0.95f}, {0.2f, -2.2f, 0}, 3);
    // Half transparent and sorted between the blocks and the piece, so its pixels depend on what
    // was drawn below it.
    Engine::SpriteRenderer* glass = MakeSprite("Glass", dot, {1, 1, 1, 0.5f}, {-1.0f, 0.3f, 0}, 2);

    Engine::Transform* canvas = Scene::CreateObject("Canvas")->AddComponent<Engine::Canvas>()->transform();
    auto* badge = UiRect("Badge", canvas, {40, 40}, {-80, 130})->gameObject()->AddComponent<Engine::Image>();
    badge->color({0.95f, 0.8f, 0.2f});
    auto* score = UiRect("Score", canvas, {120, 40}, {40, 130})->gameObject()->AddComponent<Engine::Label>();
    score->text("120");
    score->fontSize(28);
    score->color(Color::white());
    Engine::RectTransform* window = UiRect("Window", canvas, {100, 30}, {0, -135});
    window->gameObject()->AddComponent<Engine::RectMask2D>();
    Engine::RectTransform* strip = UiRect("Strip", window->transform(), {60, 30}, {-30, 0});
    strip->gameObject()->AddComponent<Engine::Image>()->color({0.3f, 0.8f, 0.4f});

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other: each one starts from the scene the previous one left, so
    // their order matters.
    const Step steps[] = {
        {"nothing", [] {}},
        {"the piece moves a fraction of a pixel",
         [&] {
             // At 50 pixels to the unit this is 0.65 of a pixel across and 0.35 up, a change that
             // whole-pixel positions could miss.
             piece->transform()->position(piece->transform()->position() +
                                          Engine::Vector3(0.013f, 0.007f, 0));
         }},
        {"the piece moves over the board",
         [&] {
             // This puts the piece nearly on top of blocks[2], so the later dimming of that block
             // changes something underneath another sprite.
             piece->transform()->position({0.55f, 0.4f, 0});
         }},
        {"the piece turns",
         [&] {
             piece->transform()->eulerAngles({0, 0, 30});
         }},
        {"the piece shrinks",
         [&] {
             piece->transform()->localScale({0.6f, 0.6f, 1});
         }},
        {"a block dims",
         [&] {
             // With alpha 0.4 the tile shows through, so the part must be redrawn from the
             // background up; painting the block over its old pixels would give another colour.
             blocks[2]->color({0.9f, 0.3f, 0.3f, 0.4f});
         }},
        {"a block goes", [&] { Scene::Destroy(blocks[1]->gameObject()); }},
        {"a block comes",
         [&] {
             blocks.push_back(MakeSprite("New", block, {0.3f, 0.8f, 0.4f}, {0.5f, 1.3f, 0}, 1));
         }},
        {"the glass goes under the tiles", [&] { glass->sortingOrder(-1); }},
        {"the score's text", [&] { score->text("1250"); }},
        {"the masked strip slides",
         [&] {
             strip->anchoredPosition({25, 4});
         }},
        {"the badge grows over the score",
         [&] {
             badge->rectTransform()->sizeDelta({150, 60});
         }},
        {"a tile goes", [&] { Scene::Destroy(tiles[5]->gameObject()); }},
        {"the background",
         [&] {
             camera->backgroundColor({0.2f, 0.1f, 0.1f});
         }},
        {"the camera moves",
         [&] {
             // A shift of 15 pixels across and 5 up for the world sprites, with none of their own
             // transforms touched.
             camera->transform()->position({0.3f, 0.1f, -10});
         }},
        {"nothing again", [] {}},
    };
    // Frames drawn beforehand give the first step, which changes nothing, an earlier frame to be
    // compared with.
    Frames(2);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Frames(1);
        const std::vector<std::uint8_t> partial = Pixels();
        // The partial picture must be read before this call, which has the next frame drawn whole.
        // Nothing in the scene changes in between, so the two pictures may differ only by the way
        // they were drawn. The next step then starts from a whole picture, and an error doesn't
        // carry over.
        platform.window().Invalidate();
        Frames(1);
        const std::vector<std::uint8_t> whole = Pixels();
        // The loop indexes both vectors by the size of one, so unequal sizes have to end the test
        // here.
        ASSERT_EQ(partial.size(), whole.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            differing += partial[i] != whole[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
