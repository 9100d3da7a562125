#include "engine/sdl/SdlPainter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/Text.h"
#include "engine/Debug.h"

namespace Engine::Sdl {

namespace {

// Corners closer than this (pixels) count as lying on one line.
constexpr float kAlignTolerance = 0.01f;
// Quads reaching further than this beyond the canvas are not drawn (SDL's integer rectangles and
// its triangle rasteriser cannot take them).
constexpr float kFarAway = 1 << 20;

bool Near(float a, float b) {
    return std::fabs(a - b) <= kAlignTolerance;
}

bool AxisAligned(const ScreenQuad& q) {
    const auto& c = q.corners;
    return Near(c[0].x, c[1].x) && Near(c[2].x, c[3].x) && Near(c[0].y, c[3].y) && Near(c[1].y, c[2].y);
}

// A picture turned by a quarter: its left and right edges lie level, its bottom and top upright.
bool QuarterTurned(const ScreenQuad& q) {
    const auto& c = q.corners;
    return Near(c[0].y, c[1].y) && Near(c[2].y, c[3].y) && Near(c[0].x, c[3].x) && Near(c[1].x, c[2].x);
}

struct Bounds {
    float left, right, bottom, top;  // y up
};

Bounds BoundsOf(const ScreenQuad& q) {
    Bounds b{q.corners[0].x, q.corners[0].x, q.corners[0].y, q.corners[0].y};
    for (const Vector2& p : q.corners) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

// Whether the quad can be drawn at all and may touch the canvas.
bool Drawable(const Bounds& b, int width, int height, float reach) {
    if (!std::isfinite(b.left) || !std::isfinite(b.right) || !std::isfinite(b.bottom) ||
        !std::isfinite(b.top)) {
        return false;
    }
    if (b.right < 0 || b.top < 0 || b.left > static_cast<float>(width) ||
        b.bottom > static_cast<float>(height)) {
        return false;
    }
    return b.left > -reach && b.bottom > -reach && b.right < width + reach && b.top < height + reach;
}

// Every shape is filled by one rule: a pixel is covered when its centre lies inside the shape,
// the left and top edges included, the right and bottom ones not. Shapes that share an edge then
// tile without a gap or an overlap, whatever their turn. The rule is applied by moving each corner
// to the pixel grid line that separates the pixels it covers from those it does not; the renderer
// fills the shape between the moved corners (SDL's software rasteriser would otherwise cut its
// vertices to whole pixels itself, towards zero, while rectangles were rounded to the nearest).
// Edges a little past a pixel centre count as on it, so that an edge that two shapes reach along
// different transforms lands on one line for both despite rounding in the last bits.
constexpr float kEdgeTolerance = 1.0f / 256.0f;

float GridLine(float edge) {
    return std::ceil(edge - 0.5f - kEdgeTolerance);
}

int GridLineIndex(float edge) {
    return static_cast<int>(GridLine(edge));
}

// A corner of a quad in renderer pixels (y down), on the pixel grid.
SDL_FPoint OnGrid(Vector2 corner, int height) {
    return {GridLine(corner.x), GridLine(static_cast<float>(height) - corner.y)};
}

// The pixels an axis-aligned quad covers, y down.
SDL_Rect PixelRect(const Bounds& b, int height) {
    const int x0 = GridLineIndex(b.left);
    const int x1 = GridLineIndex(b.right);
    const int y0 = GridLineIndex(static_cast<float>(height) - b.top);
    const int y1 = GridLineIndex(static_cast<float>(height) - b.bottom);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Color ToSdl(Color c) {
    const Color32 c32(c);
    return {c32.r, c32.g, c32.b, c32.a};
}

}  // namespace

bool SdlPainter::Attach(SDL_Renderer* renderer, int width, int height,
                        const std::filesystem::path& defaultFont) {
    Detach();
    if (!text_.Open(renderer, defaultFont)) {
        return false;
    }
    renderer_ = renderer;
    width_ = width;
    height_ = height;
    return true;
}

void SdlPainter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
}

void SdlPainter::Detach() {
    Unlimit();
    sprites_.clear();
    renderTextures_.clear();
    text_.Close();
    renderer_ = nullptr;
}

void SdlPainter::BeginFrame() {
    std::erase_if(sprites_, [](const auto& entry) { return entry.second.sprite.expired(); });
    std::erase_if(renderTextures_, [](const auto& entry) {
        const std::shared_ptr<RenderTexture> texture = entry.second.texture.lock();
        return !texture || !texture->IsCreated();
    });
    text_.BeginFrame();
}

void SdlPainter::Clear(Color color) {
    if (!renderer_) {
        return;
    }
    drawn_ = true;
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    if (limited_) {
        SDL_RenderFillRect(renderer_, &limit_);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlPainter::DrawSprite(const std::shared_ptr<const Sprite>& sprite, const ScreenQuad& quad, Color tint) {
    drawn_ = true;
    if (!renderer_ || hidden_ || Color32(tint).a == 0) {
        return;
    }
    if (!sprite || sprite->shape() == SpriteShape::Solid) {
        FillQuad(quad, tint);
        return;
    }
    if (!Drawable(BoundsOf(quad), width_, height_, kFarAway) || OutsideLimit(quad)) {
        return;
    }
    if (SDL_Texture* texture = TextureFor(sprite)) {
        DrawTextureOver(texture, quad, tint);
    }
}

bool SdlPainter::OutsideLimit(const ScreenQuad& quad) const {
    if (!limited_) {
        return false;
    }
    const Bounds b = BoundsOf(quad);
    const float top = static_cast<float>(height_) - b.top;
    const float bottom = static_cast<float>(height_) - b.bottom;
    return b.right < static_cast<float>(limit_.x) - 1.0f ||
           b.left > static_cast<float>(limit_.x + limit_.w) + 1.0f ||
           bottom < static_cast<float>(limit_.y) - 1.0f ||
           top > static_cast<float>(limit_.y + limit_.h) + 1.0f;
}

void SdlPainter::DrawTexture(const std::shared_ptr<RenderTexture>& texture, const ScreenQuad& quad,
                             Color tint) {
    drawn_ = true;
    if (!renderer_ || hidden_ || Color32(tint).a == 0) {
        return;
    }
    if (!texture) {
        FillQuad(quad, tint);
        return;
    }
    if (!Drawable(BoundsOf(quad), width_, height_, kFarAway)) {
        return;
    }
    if (SDL_Texture* pixels = TextureFor(texture)) {
        DrawTextureOver(pixels, quad, tint);
    }
}

void SdlPainter::DrawTextureOver(SDL_Texture* texture, const ScreenQuad& quad, Color tint) {
    if (QuarterTurned(quad)) {
        DrawFan(texture, quad, tint);
        return;
    }
    if (!AxisAligned(quad)) {
        DrawTriangles(texture, quad, tint);
        return;
    }
    const SDL_Rect dst = PixelRect(BoundsOf(quad), height_);
    if (dst.w <= 0 || dst.h <= 0) {
        return;
    }
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const auto& k = quad.corners;
    const int flip = (k[0].x > k[3].x ? SDL_FLIP_HORIZONTAL : 0) | (k[0].y > k[1].y ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) {
        SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    } else {
        SDL_RenderCopyEx(renderer_, texture, nullptr, &dst, 0.0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlPainter::DrawLabel(const LabelData& label, std::span<const TextRun> runs, Rect rect, float alpha) {
    drawn_ = true;
    if (renderer_ && !hidden_) {
        text_.Draw(height_, label, runs, rect, alpha);
    }
}

void SdlPainter::DrawRuns(const Font* font, std::span<const UiDrawRun> runs) {
    drawn_ = true;
    if (renderer_ && !hidden_) {
        text_.DrawRuns(height_, font, runs);
    }
}

void SdlPainter::ClipTo(Rect rect) {
    if (!renderer_) {
        return;
    }
    if (!std::isfinite(rect.xMin()) || !std::isfinite(rect.yMin()) || !std::isfinite(rect.xMax()) ||
        !std::isfinite(rect.yMax())) {
        hidden_ = true;
        return;
    }
    // Only the part on the canvas matters (and stays in SDL's integer range).
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    const Bounds b{std::clamp(rect.xMin(), 0.0f, w), std::clamp(rect.xMax(), 0.0f, w),
                   std::clamp(rect.yMin(), 0.0f, h), std::clamp(rect.yMax(), 0.0f, h)};
    SDL_Rect clip = PixelRect(b, height_);
    if (limited_) {
        SDL_Rect inside{0, 0, 0, 0};
        clip = SDL_IntersectRect(&clip, &limit_, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
    }
    hidden_ = clip.w <= 0 || clip.h <= 0;
    if (!hidden_) {
        SDL_RenderSetClipRect(renderer_, &clip);
        clipped_ = true;
    }
}

void SdlPainter::Unclip() {
    hidden_ = false;
    if (renderer_ && clipped_) {
        SDL_RenderSetClipRect(renderer_, limited_ ? &limit_ : nullptr);
        clipped_ = false;
    }
}

void SdlPainter::LimitTo(const SDL_Rect& pixels) {
    if (!renderer_) {
        return;
    }
    Unclip();
    limit_ = pixels;
    limited_ = true;
    SDL_RenderSetClipRect(renderer_, &limit_);
}

void SdlPainter::Unlimit() {
    Unclip();
    if (renderer_ && limited_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    limited_ = false;
}

void SdlPainter::FillQuad(const ScreenQuad& quad, Color color) {
    const Bounds b = BoundsOf(quad);
    if (!Drawable(b, width_, height_, kFarAway)) {
        return;
    }
    if (!AxisAligned(quad)) {
        DrawTriangles(nullptr, quad, color);
        return;
    }
    const SDL_Rect dst = PixelRect(b, height_);
    if (dst.w <= 0 || dst.h <= 0) {
        return;
    }
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &dst);
}

void SdlPainter::DrawFan(SDL_Texture* texture, const ScreenQuad& quad, Color tint) {
    // SDL's software renderer copies two triangles that make a rectangle as a rectangle, and lays
    // a quarter-turned texture along the wrong axes then: four triangles around the centre make no
    // rectangle and are drawn texel by texel.
    if (!Drawable(BoundsOf(quad), width_, height_, 1 << 14)) {
        return;
    }
    const SDL_Color c = ToSdl(tint);
    static constexpr float kUv[5][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0.5f, 0.5f}};
    SDL_Vertex v[5];
    for (std::size_t i = 0; i < 4; ++i) {
        v[i].position = OnGrid(quad.corners[i], height_);
    }
    // The centre only divides the quad among its triangles: any point inside will do.
    v[4].position = {(v[0].position.x + v[2].position.x) * 0.5f, (v[0].position.y + v[2].position.y) * 0.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        v[i].color = c;
        v[i].tex_coord = {kUv[i][0], kUv[i][1]};
    }
    static constexpr int kIndices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, texture, v, 5, kIndices, 12);
}

void SdlPainter::DrawTriangles(SDL_Texture* texture, const ScreenQuad& quad, Color tint) {
    // The triangle rasteriser works in fixed point: keep it well inside its range.
    if (!Drawable(BoundsOf(quad), width_, height_, 1 << 14)) {
        return;
    }
    const SDL_Color c = ToSdl(tint);
    static constexpr float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = OnGrid(quad.corners[static_cast<std::size_t>(i)], height_);
        v[i].color = c;
        v[i].tex_coord = {kUv[i][0], kUv[i][1]};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (!texture) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
}

SDL_Texture* SdlPainter::TextureFor(const std::shared_ptr<const Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && !it->second.sprite.expired()) {
        return it->second.texture.get();
    }
    // A sprite seen for the first time (or a new one where a freed one lived).
    SpriteEntry& entry = sprites_[sprite.get()];
    entry.sprite = sprite;
    entry.texture = MakeTexture(*sprite);
    return entry.texture.get();
}

SDL_Texture* SdlPainter::TextureFor(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture->IsCreated()) {
        return nullptr;
    }
    auto it = renderTextures_.find(texture.get());
    if (it != renderTextures_.end() && !it->second.texture.expired()) {
        return it->second.pixels.get();
    }
    // Zero pixels of its size and format, until something draws into it.
    RenderTextureEntry& entry = renderTextures_[texture.get()];
    entry.texture = texture;
    const bool opaque = texture->format() == RenderTextureFormat::RGB565;
    entry.pixels = SdlTexture::Create(renderer_, opaque ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, texture->width(), texture->height());
    void* pixels = nullptr;
    int pitch = 0;
    if (!entry.pixels || SDL_LockTexture(entry.pixels.get(), nullptr, &pixels, &pitch) != 0) {
        Debug::LogError("A render texture of " + std::to_string(texture->width()) + " x " +
                        std::to_string(texture->height()) + " pixels is not drawn: " + SDL_GetError());
        entry.pixels.Reset();
        return nullptr;
    }
    std::memset(pixels, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(texture->height()));
    SDL_UnlockTexture(entry.pixels.get());
    SDL_SetTextureBlendMode(entry.pixels.get(), SDL_BLENDMODE_BLEND);
    return entry.pixels.get();
}

SdlTexture SdlPainter::MakeTexture(const Sprite& sprite) {
    if (sprite.shape() == SpriteShape::Image) {
        const auto& data = sprite.imageData();
        if (!Base::EqualsIgnoreCaseAscii(sprite.imageFormat(), "png") || !data || data->empty()) {
            Debug::LogError("Sprite '" + sprite.name() + "' is not drawn: it holds no PNG image");
            return {};
        }
        SurfacePtr decoded(
            IMG_LoadTyped_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1, "PNG"));
        if (!decoded) {
            Debug::LogError("Sprite '" + sprite.name() + "' is not drawn: its PNG image does not decode (" +
                            IMG_GetError() + ")");
            return {};
        }
        SdlTexture texture = SdlTexture::FromSurface(renderer_, decoded.get());
        if (!texture) {
            Debug::LogError("Sprite '" + sprite.name() + "' is not drawn: " + SDL_GetError());
            return {};
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        return texture;
    }
    // A procedural shape: white, its coverage in the alpha channel. Rows go top down, the shape's
    // pixels count from the lower left.
    const int w = sprite.width();
    const int h = sprite.height();
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        for (int px = 0; px < w; ++px) {
            const float a = sprite.AlphaAt(px, h - 1 - row);
            const auto alpha = static_cast<Uint32>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(px)] = alpha << 24 | 0x00FFFFFFu;
        }
    }
    SdlTexture texture =
        SdlTexture::Create(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), w * 4) != 0) {
        Debug::LogError("Sprite '" + sprite.name() + "' is not drawn: " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace Engine::Sdl
