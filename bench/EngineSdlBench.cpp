// The SDL back end drawing a full board offscreen at 1080 x 1920 through the engine (frame loop,
// draw order, passes, painter, labels), beside raw SDL calls drawing the same quads and texts.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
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
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlTexture.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Scene;
using Engine::Sprite;
using Engine::Sdl::SdlTexture;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

const Color kColors[] = {
    {0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.4f}, {0.3f, 0.5f, 0.95f}, {0.95f, 0.8f, 0.2f}, {0.7f, 0.4f, 0.9f}};

// One quad of the raw side: a texture (nullptr: a plain rectangle), where, and its tint.
struct RawQuad {
    SDL_Texture* texture;
    SDL_Rect dst;
    SDL_Color tint;
};

SDL_Color ToSdl(Color c) {
    const Engine::Color32 k(c);
    return {k.r, k.g, k.b, k.a};
}

// The pixel rectangle of a sprite of size (in world units) at a world point, 100 pixels to the unit
// around the canvas centre, edges rounded as the painter rounds them.
SDL_Rect RectAt(float x, float y, float size) {
    const float ppu = 100.0f;
    const float l = (x - size / 2) * ppu + kWidth / 2.0f;
    const float r = (x + size / 2) * ppu + kWidth / 2.0f;
    const float t = kHeight / 2.0f - (y + size / 2) * ppu;
    const float b = kHeight / 2.0f - (y - size / 2) * ppu;
    const int x0 = static_cast<int>(std::lround(l));
    const int y0 = static_cast<int>(std::lround(t));
    return {x0, y0, static_cast<int>(std::lround(r)) - x0, static_cast<int>(std::lround(b)) - y0};
}

// A texture of the shape as the painter makes it: white, the coverage in alpha.
SdlTexture ShapeTexture(SDL_Renderer* renderer, const Sprite& sprite) {
    const int w = sprite.width();
    const int h = sprite.height();
    std::vector<Uint32> pixels(static_cast<std::size_t>(w * h));
    for (int row = 0; row < h; ++row) {
        for (int px = 0; px < w; ++px) {
            const auto a = static_cast<Uint32>(
                std::lround(std::clamp(sprite.AlphaAt(px, h - 1 - row), 0.0f, 1.0f) * 255));
            pixels[static_cast<std::size_t>(row * w + px)] = a << 24 | 0x00FFFFFFu;
        }
    }
    SdlTexture t = SdlTexture::Create(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t.get(), nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return t;
}

void BM_EngineSdlBoardFrameVsRawSdl(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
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
    SDL_Renderer* renderer = platform.window().renderer();

    // The scene: 100 tiles, 100 blocks on them, three 3 x 3 pieces in the tray below.
    GameObject* cameraObject = Scene::CreateObject("Main Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->transform()->position({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize(kHeight / 200.0f);  // 100 pixels to the unit
    const Color background(0.12f, 0.14f, 0.2f);
    camera->backgroundColor(background);
    const auto tile = Sprite::RoundedSquare("tile", 96, 14);
    const auto block = Sprite::RoundedSquare("block", 90, 18);
    std::vector<RawQuad> quads;
    SdlTexture rawTile = ShapeTexture(renderer, *tile);
    SdlTexture rawBlock = ShapeTexture(renderer, *block);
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
        quads.push_back({raw, RectAt(x, y, sprite->size().x * scale), ToSdl(color)});
    };
    GameObject* board = Scene::CreateObject("Board");
    for (int i = 0; i < 100; ++i) {
        add(tile, rawTile.get(), {0.25f, 0.27f, 0.35f}, (i % 10 - 4.5f), (i / 10 - 4.5f) + 2.0f, 0, board,
            1.0f);
    }
    for (int i = 0; i < 100; ++i) {
        add(block, rawBlock.get(), kColors[i % 5], (i % 10 - 4.5f), (i / 10 - 4.5f) + 2.0f, 1, board, 1.0f);
    }
    for (int p = 0; p < 3; ++p) {
        GameObject* piece = Scene::CreateObject("Piece");
        piece->AddComponent<Engine::SortingGroup>()->sortingOrder(10);
        piece->transform()->localScale({0.6f, 0.6f, 1});
        piece->transform()->position({(p - 1) * 3.4f, -6.5f, 0});
        for (int b = 0; b < 9; ++b) {
            const float x = (p - 1) * 3.4f + (b % 3 - 1) * 0.6f;
            const float y = -6.5f + (b / 3 - 1) * 0.6f;
            add(block, rawBlock.get(), kColors[(p + b) % 5], x, y, 2, piece, 0.6f);
        }
    }

    // Two labels, as the UI draws them.
    Engine::LabelData score;
    score.text = "1250";
    score.fontSize = 96;
    score.alignment = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;
    const Engine::Rect scoreRect(240, 1660, 600, 140);
    Engine::LabelData best;
    best.text = "Best 9870";
    best.fontSize = 48;
    best.color = {1, 0.85f, 0.3f};
    best.alignment = Engine::TextAlignment::Left | Engine::TextAlignment::Middle;
    const Engine::Rect bestRect(60, 1820, 500, 80);
    auto ours = [&] {
        player.Step(1.0f / 60);
        platform.window().painter().DrawLabel(score, {}, scoreRect);
        platform.window().painter().DrawLabel(best, {}, bestRect);
        SDL_RenderFlush(renderer);
    };

    // The raw side's texts: rendered once, copied each frame.
    TTF_Font* font96 = TTF_OpenFont(Engine::Sdl::SdlTextPainter::kDefaultFontFile, 96);
    TTF_Font* font48 = TTF_OpenFont(Engine::Sdl::SdlTextPainter::kDefaultFontFile, 48);
    auto text = [&](TTF_Font* font, const char* s, Color c, int x, int y, SDL_Rect& where) {
        Engine::Sdl::SurfacePtr surface(TTF_RenderUTF8_Blended(font, s, ToSdl(c)));
        SdlTexture t = SdlTexture::FromSurface(renderer, surface.get());
        where = {x, y, surface->w, surface->h};
        return t;
    };
    SDL_Rect scoreAt{};
    SDL_Rect bestAt{};
    SdlTexture rawScore = text(font96, "1250", Color::white(), 400, 140, scoreAt);
    SdlTexture rawBest = text(font48, "Best 9870", best.color, 60, 30, bestAt);
    const SDL_Color bg = ToSdl(background);
    auto raw = [&] {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer);
        for (const RawQuad& q : quads) {
            SDL_SetTextureColorMod(q.texture, q.tint.r, q.tint.g, q.tint.b);
            SDL_SetTextureAlphaMod(q.texture, q.tint.a);
            SDL_RenderCopy(renderer, q.texture, nullptr, &q.dst);
        }
        SDL_RenderCopy(renderer, rawScore.get(), nullptr, &scoreAt);
        SDL_RenderCopy(renderer, rawBest.get(), nullptr, &bestAt);
        SDL_RenderFlush(renderer);
    };

    ours();  // every texture made
    raw();
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave(ours, raw, 4, 40);
    }
    state.counters["ours_ms"] = t.ours * 1e3;
    state.counters["raw_ms"] = t.peer * 1e3;
    state.counters["ours_fps"] = t.ours > 0 ? 1 / t.ours : 0;
    state.counters["raw_fps"] = t.peer > 0 ? 1 / t.peer : 0;
    state.counters["ratio"] = t.Ratio();
    Bench::Report({"engine sdl: board frame offscreen 1080x1920 (ms per frame)", t.ours * 1e3, "ms",
                   Bench::Target::Any(), "raw SDL calls, same quads", t.Ratio(),
                   Bench::Target::AtLeast(0.8)});

    rawScore.Reset();
    rawBest.Reset();
    rawTile.Reset();
    rawBlock.Reset();
    TTF_CloseFont(font96);
    TTF_CloseFont(font48);
    platform.Close();
}
BENCHMARK(BM_EngineSdlBoardFrameVsRawSdl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
