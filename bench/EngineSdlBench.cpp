// The SDL back end drawing a full board offscreen at 1080 x 1920 through the engine (frame loop,
// draw order, passes, painter, a canvas with two labels), beside raw SDL calls drawing the same
// quads and texts; and a canvas-heavy screen drawn and written as a PNG screenshot.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Rendering/LabelData.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlTexture.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Scene;
using Engine::Sprite;
using Engine::Sdl::SdlTexture;

// Both the window settings and RectAt take their size from these two values, so the engine and the
// raw side share one pixel grid.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Both benchmarks index this with a literal % 5, so a change in the number of colours needs the
// same change there.
const Color kColors[] = {
    {0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.4f}, {0.3f, 0.5f, 0.95f}, {0.95f, 0.8f, 0.2f}, {0.7f, 0.4f, 0.9f}};

// One quad of the raw side: a texture (nullptr: a plain rectangle), where, and its tint.
struct RawQuad {
    // Not owned: the SdlTexture objects of the benchmark must live as long as the quads are drawn.
    SDL_Texture* texture;
    SDL_Rect dst;
    SDL_Color tint;
};

// Goes through the engine's own 8-bit conversion, so the bytes are not rounded by a second rule
// here.
SDL_Color ToSdl(Color c) {
    const Engine::Color32 k(c);
    return {k.r, k.g, k.b, k.a};
}

// The pixel rectangle of a sprite of size (in world units) at a world point, 100 pixels to the unit
// around the canvas centre, edges rounded as the painter rounds them.
SDL_Rect RectAt(float x, float y, float size) {
    // Must agree with the camera's orthographicSize in the board benchmark, or the two sides would
    // draw quads of different sizes.
    const float ppu = 100.0f;
    const float l = (x - size / 2) * ppu + kWidth / 2.0f;
    const float r = (x + size / 2) * ppu + kWidth / 2.0f;
    // World y grows upwards and SDL's downwards, so the top edge comes from y + size / 2. For y =
    // -2.5 and size 1 the top is 960 + 200 = 1160 and the bottom 960 + 300 = 1260.
    const float t = kHeight / 2.0f - (y + size / 2) * ppu;
    const float b = kHeight / 2.0f - (y - size / 2) * ppu;
    const int x0 = static_cast<int>(std::lround(l));
    const int y0 = static_cast<int>(std::lround(t));
    // The width is the difference of two rounded edges, not a rounded size, so quads that share an
    // edge neither overlap nor leave a gap. For x = -4.5 and size 1 the edges are 40 and 140, the
    // width 100.
    return {x0, y0, static_cast<int>(std::lround(r)) - x0, static_cast<int>(std::lround(b)) - y0};
}

// A UI object under the parent: its rectangle of that size centred at the position (pixels from the
// parent's centre on an overlay canvas without a scaler).
Engine::RectTransform* UiRect(const char* name, Engine::Transform* parent, Engine::Vector2 size,
                              Engine::Vector2 position) {
    GameObject* o = Scene::CreateObject(name);
    // The transform is read from the object only after this call, so the parent is set on the one
    // the object has by then.
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return rect;
}

// T is the label component to add; it needs the text, fontSize, color and alignment setters used
// here, which Label and RichLabel both have.
template <class T>
T* UiLabel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
           std::string text, float fontSize, Color color, Engine::TextAlignment alignment) {
    auto* label = UiRect(name, parent, size, position)->gameObject()->AddComponent<T>();
    label->text(std::move(text));
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(alignment);
    return label;
}

// A texture of the shape as the painter makes it: white, the coverage in alpha.
SdlTexture ShapeTexture(SDL_Renderer* renderer, const Sprite& sprite) {
    const int w = sprite.width();
    const int h = sprite.height();
    // The rows are packed without padding, which is why the upload passes w * 4 as the pitch.
    std::vector<Uint32> pixels(static_cast<std::size_t>(w * h));
    for (int row = 0; row < h; ++row) {
        for (int px = 0; px < w; ++px) {
            // Clamping first keeps the result within 0 to 255, so the shift below fills just the
            // top byte: 0.5 gives 128. The row is flipped because the top row of the texture is
            // the sprite's row h - 1.
            const auto a = static_cast<Uint32>(
                std::lround(std::clamp(sprite.AlphaAt(px, h - 1 - row), 0.0f, 1.0f) * 255));
            // With white in the colour bytes, the colour mod set at drawing time becomes the
            // colour of the quad, so one texture serves every tint.
            pixels[static_cast<std::size_t>(row * w + px)] = a << 24 | 0x00FFFFFFu;
        }
    }
    SdlTexture t = SdlTexture::Create(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t.get(), nullptr, pixels.data(), w * 4);
    // Blending lets the coverage count; a plain copy would paint the corners outside the rounded
    // shape in full colour.
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return t;
}

// Builds the engine's scene and the raw list of quads together, then times two lambdas on the same
// renderer: ours steps the player, raw replays the list and two ready-made texts. The list holds
// 100 tiles, 100 blocks and 27 piece blocks, 227 quads.
void BM_EngineSdlBoardFrameVsRawSdl(benchmark::State& state) {
    // Declared first, so it is destroyed last, after the platform and the player.
    Bench::QuietSingletons quiet;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine::Player player;
    Engine::Sdl::SdlPlatform platform;
    Engine::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.offscreen = true;
    // The renderer used below comes from the opened window, so a failed Open ends the run with an
    // error instead of a figure.
    if (!platform.Open(player, settings)) {
        state.SkipWithError("the offscreen canvas does not open");
        return;
    }
    // The raw side draws through the engine's own renderer, so both sides have the same back end
    // and target.
    SDL_Renderer* renderer = platform.window().renderer();

    // The scene: 100 tiles, 100 blocks on them, three 3 x 3 pieces in the tray below.
    GameObject* cameraObject = Scene::CreateObject("Main Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->transform()->position({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    // Half the height in units: 1920 / 200 = 9.6, so 19.2 units cover 1920 pixels.
    camera->orthographicSize(kHeight / 200.0f);  // 100 pixels to the unit
    const Color background(0.12f, 0.14f, 0.2f);
    camera->backgroundColor(background);
    const auto tile = Sprite::RoundedSquare("tile", 96, 14);
    const auto block = Sprite::RoundedSquare("block", 90, 18);
    std::vector<RawQuad> quads;
    SdlTexture rawTile = ShapeTexture(renderer, *tile);
    SdlTexture rawBlock = ShapeTexture(renderer, *block);
    // Makes an engine object and its raw twin in one call. The raw side paints in the order of
    // these calls and knows no sorting order, so the calls have to go from back to front, as the
    // order values do.
    auto add = [&](const std::shared_ptr<const Sprite>& sprite, SDL_Texture* raw, Color color, float x,
                   float y, int order, GameObject* parent, float scale) {
        GameObject* o = Scene::CreateObject(sprite->name());
        if (parent) {
            o->transform()->SetParent(parent->transform(), false);
        }
        o->transform()->position({x, y, 0});  // in the world, whatever the parent's scale
        auto* r = o->AddComponent<Engine::SpriteRenderer>();
        r->sprite(sprite);
        r->color(color);
        r->sortingOrder(order);
        // The raw quad has no parent to inherit from, so scale must repeat the parent's
        // localScale.
        quads.push_back({raw, RectAt(x, y, sprite->size().x * scale), ToSdl(color)});
    };
    GameObject* board = Scene::CreateObject("Board");
    // The column is i % 10 and the row i / 10, around a centre lifted by 2 units. i = 37 lands at
    // (2.5, 0.5), which is pixel (790, 910).
    for (int i = 0; i < 100; ++i) {
        add(tile, rawTile.get(), {0.25f, 0.27f, 0.35f}, (i % 10 - 4.5f), (i / 10 - 4.5f) + 2.0f, 0, board,
            1.0f);
    }
    for (int i = 0; i < 100; ++i) {
        add(block, rawBlock.get(), kColors[i % 5], (i % 10 - 4.5f), (i / 10 - 4.5f) + 2.0f, 1, board, 1.0f);
    }
    for (int p = 0; p < 3; ++p) {
        GameObject* piece = Scene::CreateObject("Piece");
        // Above the board's orders 0 and 1, in step with the raw list, where the pieces come last.
        piece->AddComponent<Engine::SortingGroup>()->sortingOrder(10);
        piece->transform()->localScale({0.6f, 0.6f, 1});
        piece->transform()->position({(p - 1) * 3.4f, -6.5f, 0});
        // The blocks stand 0.6 apart, one unit cell at the piece's scale. For p = 2 and b = 5 the
        // block is at (3.4 + 0.6, -6.5) = (4.0, -6.5).
        for (int b = 0; b < 9; ++b) {
            const float x = (p - 1) * 3.4f + (b % 3 - 1) * 0.6f;
            const float y = -6.5f + (b / 3 - 1) * 0.6f;
            add(block, rawBlock.get(), kColors[(p + b) % 5], x, y, 2, piece, 0.6f);
        }
    }

    // Two labels on an overlay canvas (one canvas unit a pixel), drawn by the canvas pass.
    GameObject* canvasObject = Scene::CreateObject("Canvas");
    Engine::Transform* canvas = canvasObject->AddComponent<Engine::Canvas>()->transform();
    const Color bestColor{1, 0.85f, 0.3f};
    // Centred 770 above the middle of the screen, the box spans 120 to 260 pixels from the top.
    UiLabel<Engine::Label>("Score", canvas, {600, 140}, {0, 770}, "1250", 96, Color::white(),
                           Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
    UiLabel<Engine::Label>("Best", canvas, {500, 80}, {-230, 900}, "Best 9870", 48, bestColor,
                           Engine::TextAlignment::Left | Engine::TextAlignment::Middle);
    auto ours = [&] {
        // Each frame drawn whole, as the raw side draws it (and it drew behind the engine's back).
        platform.window().Invalidate();
        player.Step(1.0f / 60);
        // SDL may queue draw calls; flushing inside the lambda puts their submission into the
        // timed part. The raw side ends the same way.
        SDL_RenderFlush(renderer);
    };

    // The raw side's texts: rendered once, copied each frame.
    TTF_Font* font96 = TTF_OpenFont(Engine::Sdl::SdlTextPainter::kDefaultFontFile, 96);
    // The fonts come from the text painter's default file, in the sizes of the two labels, 96 and
    // 48.
    TTF_Font* font48 = TTF_OpenFont(Engine::Sdl::SdlTextPainter::kDefaultFontFile, 48);
    auto text = [&](TTF_Font* font, const char* s, Color c, int x, int y, SDL_Rect& where) {
        Engine::Sdl::SurfacePtr surface(TTF_RenderUTF8_Blended(font, s, ToSdl(c)));
        // The surface ends with this call and only the texture is kept, so rendering the text is
        // not part of the raw frame.
        SdlTexture t = SdlTexture::FromSurface(renderer, surface.get());
        where = {x, y, surface->w, surface->h};
        return t;
    };
    SDL_Rect scoreAt{};
    SDL_Rect bestAt{};
    SdlTexture rawScore = text(font96, "1250", Color::white(), 400, 140, scoreAt);
    SdlTexture rawBest = text(font48, "Best 9870", bestColor, 60, 30, bestAt);
    const SDL_Color bg = ToSdl(background);
    auto raw = [&] {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer);
        for (const RawQuad& q : quads) {
            // The mods are state of the texture, and all the quads share two textures, so they are
            // set again before each copy.
            SDL_SetTextureColorMod(q.texture, q.tint.r, q.tint.g, q.tint.b);
            SDL_SetTextureAlphaMod(q.texture, q.tint.a);
            SDL_RenderCopy(renderer, q.texture, nullptr, &q.dst);
        }
        // The texts come last, over the quads, and need no mod, since their colour was rendered
        // into them.
        SDL_RenderCopy(renderer, rawScore.get(), nullptr, &scoreAt);
        SDL_RenderCopy(renderer, rawBest.get(), nullptr, &bestAt);
        SDL_RenderFlush(renderer);
    };

    ours();  // every texture made
    // The raw side also runs once untimed, so neither side carries its first-use cost into the
    // measurement.
    raw();
    Bench::PairTiming t;
    for (auto _ : state) {
        // The repeats happen inside Interleave, which is why the benchmark is registered with a
        // single iteration. t lives outside the loop for the counters below.
        t = Bench::Interleave(ours, raw, 4, 40);
    }
    // The timings are in seconds: 0.004 becomes 4 ms here and 250 frames per second below.
    state.counters["ours_ms"] = t.ours * 1e3;
    state.counters["raw_ms"] = t.peer * 1e3;
    state.counters["ours_fps"] = t.ours > 0 ? 1 / t.ours : 0;
    state.counters["raw_fps"] = t.peer > 0 ? 1 / t.peer : 0;
    state.counters["ratio"] = t.Ratio();
    // The frame time has no target of its own, as it depends on the machine; the ratio to the raw
    // side has one.
    Bench::Report({"engine sdl: board frame offscreen 1080x1920 (ms per frame)", t.ours * 1e3, "ms",
                   Bench::Target::Any(), "raw SDL calls, same quads", t.Ratio(),
                   Bench::Target::AtLeast(0.8)});

    // The textures belong to the platform's renderer, so they are released before Close; left to
    // their destructors they would go after it. The pointers in quads are dead from here on.
    rawScore.Reset();
    rawBest.Reset();
    rawTile.Reset();
    rawBlock.Reset();
    TTF_CloseFont(font96);
    TTF_CloseFont(font48);
    platform.Close();
}
BENCHMARK(BM_EngineSdlBoardFrameVsRawSdl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A menu-like screen: a background, a header, a masked list of 24 rows (panel, icon, title, rich
// subtitle, button with its label) and a half-faded popup. Reported: the frame, and the frame
// written as a PNG screenshot.
void BM_EngineSdlCanvasHeavyScreenshot(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Bench::TempFolder folder("tessara-canvas-shot");
    Engine::Player player;
    Engine::Sdl::SdlPlatform platform;
    Engine::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.offscreen = true;
    if (!platform.Open(player, settings)) {
        state.SkipWithError("the offscreen canvas does not open");
        return;
    }
    GameObject* cameraObject = Scene::CreateObject("Main Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    // Everything visible sits on the canvas, so the camera matters for its background colour alone
    // and keeps its default size.
    cameraObject->AddComponent<Engine::Camera>()->backgroundColor({0.1f, 0.1f, 0.15f});

    // One sprite serves the rows, the button faces and the popup, each stretched to its own
    // rectangle.
    const auto panel = Sprite::RoundedSquare("panel", 128, 24);
    const auto icon = Sprite::Circle("icon", 96);
    const auto Center = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;
    const auto Left = Engine::TextAlignment::Left | Engine::TextAlignment::Middle;
    Engine::Transform* canvas = Scene::CreateObject("Canvas")->AddComponent<Engine::Canvas>()->transform();
    UiRect("Background", canvas, {1080, 1920}, {0, 0})
        ->gameObject()
        ->AddComponent<Engine::Image>()
        ->color({0.15f, 0.17f, 0.25f});
    UiLabel<Engine::Label>("Header", canvas, {1000, 160}, {0, 840}, "Daily challenges", 84, Color::white(),
                           Center);
    Engine::RectTransform* list = UiRect("List", canvas, {1000, 1400}, {0, -60});
    list->gameObject()->AddComponent<Engine::RectMask2D>();
    for (int row = 0; row < 24; ++row) {
        // Rows are 130 high and 150 apart, in a list reaching 700 either way from its centre. Row
        // 0 spans 565 to 695 and fits, row 9 spans -785 to -655 and is cut by the edge, and rows
        // 10 to 23 lie wholly outside.
        const float y = 630.0f - 150.0f * static_cast<float>(row);  // the last rows run out of the mask
        Engine::RectTransform* item = UiRect("Row", list->transform(), {960, 130}, {0, y});
        auto* back = item->gameObject()->AddComponent<Engine::Image>();
        back->sprite(panel);
        back->color(kColors[row % 5].WithAlpha(0.35f));
        auto* badge = UiRect("Icon", item->transform(), {96, 96}, {-400, 0})
                          ->gameObject()
                          ->AddComponent<Engine::Image>();
        badge->sprite(icon);
        // The offset of 2 keeps the icon's colour different from its row's.
        badge->color(kColors[(row + 2) % 5]);
        // Spans -320 to 240 across the row, between the icon, which ends at -352, and the button,
        // which starts at 270.
        UiLabel<Engine::Label>("Title", item->transform(), {560, 60}, {-40, 25},
                               "Level " + std::to_string(row + 1), 44, Color::white(), Left);
        // Numbers differ from row to row, so the texts do too: row 4 reads 14 stars and best 1148.
        UiLabel<Engine::RichLabel>("Subtitle", item->transform(), {560, 50}, {-40, -32},
                                   "<color=#ffcc00>" + std::to_string(3 * row + 2) +
                                       " stars</color> <u>best " + std::to_string(1000 + 37 * row) + "</u>",
                                   30, {0.8f, 0.8f, 0.9f}, Left);
        Engine::RectTransform* button = UiRect("Play", item->transform(), {180, 90}, {360, 0});
        auto* face = button->gameObject()->AddComponent<Engine::Image>();
        face->sprite(panel);
        face->color({0.3f, 0.8f, 0.4f});
        UiLabel<Engine::Label>("Label", button->transform(), {180, 90}, {0, 0}, "PLAY", 40, Color::white(),
                               Center);
    }
    Engine::RectTransform* popup = UiRect("Popup", canvas, {800, 500}, {0, 0});
    // The group's alpha comes on top of the sheet's own 0.9 and concerns the message as well.
    popup->gameObject()->AddComponent<Engine::CanvasGroup>()->alpha(0.8f);
    auto* sheet = popup->gameObject()->AddComponent<Engine::Image>();
    sheet->sprite(panel);
    sheet->color({0.05f, 0.05f, 0.1f, 0.9f});
    UiLabel<Engine::RichLabel>(
        "Message", popup->transform(), {700, 300}, {0, 40},
        "<b>New record!</b>\nYou cleared <color=#66ff66>42</color> blocks in one move.", 48, Color::white(),
        Center);

    // Every capture goes to this one path, inside a folder that outlives the loop.
    const std::filesystem::path file = folder.Path() / "shot.png";
    // Each frame drawn whole (a still screen would otherwise draw nothing again).
    auto frame = [&] {
        platform.window().Invalidate();
        player.Step(1.0f / 60);
    };
    frame();  // every texture made
    std::vector<double> frames;
    std::vector<double> shots;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Each pass gives one sample of both figures, so the 20 frames and 20 screenshots are
        // taken under like conditions.
        for (int i = 0; i < 20; ++i) {
            auto start = Clock::now();
            frame();
            frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            // The clock starts anew, so a screenshot sample holds only the capture of the frame
            // just drawn.
            start = Clock::now();
            if (!platform.screenshots().Capture(file)) {
                state.SkipWithError("the screenshot is not written");
                return;
            }
            shots.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    // The median keeps a single slow frame or disk write from moving the figure.
    const double frameMs = Bench::MedianOf(frames) * 1e3;
    const double shotMs = Bench::MedianOf(shots) * 1e3;
    state.counters["frame_ms"] = frameMs;
    state.counters["screenshot_ms"] = shotMs;
    // Nothing is compared with this figure, hence the empty peer name and the NaN ratio.
    Bench::Report({"engine sdl: canvas-heavy screen offscreen 1080x1920, frame (ms)", frameMs, "ms",
                   Bench::Target::Any(), "", std::numeric_limits<double>::quiet_NaN(), Bench::Target::Any()});
    Bench::Report({"engine sdl: canvas-heavy screen 1080x1920, PNG screenshot of the frame (ms)", shotMs,
                   "ms", Bench::Target::Any(), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
    platform.Close();
}
BENCHMARK(BM_EngineSdlCanvasHeavyScreenshot)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
