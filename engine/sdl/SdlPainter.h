#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>

#include "engine/Font.h"
#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Rendering/LabelData.h"
#include "engine/Rendering/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/UI/UiDrawList.h"
#include "engine/sdl/ScreenQuad.h"
#include "engine/sdl/SdlTextPainter.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TextRun.h"

namespace Engine::Sdl {

// The drawing primitives the renderer's passes use, in screen pixels with y up, on the canvas of
// one SDL renderer: clearing, sprites on quads, plain coloured quads, render textures on quads,
// labels and laid-out text, optionally clipped to a rectangle. Sprites become textures on first
// use: the procedural shapes from Sprite::AlphaAt (white, tinted when drawn), images decoded from
// their PNG bytes with SDL_image. A sprite's texture is freed at the first frame after the last
// reference to the sprite went; one that cannot be decoded is an error line (once per sprite) and
// is not drawn. A render texture gets a texture of its size and format while it is created; its
// pixels start out zero (transparent black; opaque black for RGB565, which has no alpha), and the
// texture is freed at the first frame after the render texture was released or went.
class SdlPainter {
public:
    SdlPainter() = default;
    ~SdlPainter() { Detach(); }
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Draws on the renderer's current target, a canvas of that size, with labels in the default
    // font unless they have their own. False when the text painter cannot start (see
    // SdlTextPainter::Open); nothing is attached then.
    [[nodiscard]] bool Attach(SDL_Renderer* renderer, int width, int height,
                              const std::filesystem::path& defaultFont);
    // The canvas changed size (same renderer).
    void Resize(int width, int height);
    // Frees every texture and font it made.
    void Detach();
    bool attached() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Frees what is no longer needed: textures of sprites that are gone, texts not drawn last frame.
    void BeginFrame();

    // Fills the whole canvas with the colour, opaque.
    void Clear(Color color);
    // The sprite over the quad, tinted by the colour (alpha included); without a sprite a plain
    // quad of the colour.
    void DrawSprite(const std::shared_ptr<const Sprite>& sprite, const ScreenQuad& quad, Color tint);
    // The render texture over the quad, tinted by the colour; nothing while it is not created.
    void DrawTexture(const std::shared_ptr<RenderTexture>& texture, const ScreenQuad& quad, Color tint);
    // A label in a rectangle (see SdlTextPainter), every alpha multiplied by alpha.
    void DrawLabel(const LabelData& label, std::span<const TextRun> runs, Rect rect, float alpha = 1.0f);
    // Text the UI laid out (see SdlTextPainter::DrawRuns), in the font (nullptr: the default one).
    void DrawRuns(const Font* font, std::span<const UiDrawRun> runs);

    // What follows is drawn only inside the rectangle (the pixels whose centres it holds, edges
    // rounded as quads round them) until Unclip. An empty or unreadable rectangle hides everything.
    void ClipTo(Rect rect);
    void Unclip();

    // Until Unlimit, nothing is drawn outside these pixels (y down), whatever the clipping; Clear
    // fills only them. For redrawing the part of a frame that changed.
    void LimitTo(const SDL_Rect& pixels);
    void Unlimit();

    // Whether anything was drawn since the last call (the canvas may hold more than the renderer's
    // last frame); clears the mark.
    bool TakeDrawn() { return std::exchange(drawn_, false); }

    SdlTextPainter& text() { return text_; }
    std::size_t cachedSprites() const { return sprites_.size(); }
    std::size_t cachedRenderTextures() const { return renderTextures_.size(); }

private:
    struct SpriteEntry {
        std::weak_ptr<const Sprite> sprite;
        SdlTexture texture;  // empty: could not be made (reported once)
    };

    struct RenderTextureEntry {
        std::weak_ptr<RenderTexture> texture;
        SdlTexture pixels;  // empty: could not be made (reported once)
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const Sprite>& sprite);
    SDL_Texture* TextureFor(const std::shared_ptr<RenderTexture>& texture);
    void DrawTextureOver(SDL_Texture* texture, const ScreenQuad& quad, Color tint);
    SdlTexture MakeTexture(const Sprite& sprite);
    void FillQuad(const ScreenQuad& quad, Color color);
    // Whether the quad lies wholly outside the limit (never while unlimited).
    bool OutsideLimit(const ScreenQuad& quad) const;
    void DrawTriangles(SDL_Texture* texture, const ScreenQuad& quad, Color tint);
    // A quarter-turned textured quad, as four triangles around its centre.
    void DrawFan(SDL_Texture* texture, const ScreenQuad& quad, Color tint);

    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::unordered_map<const Sprite*, SpriteEntry> sprites_;
    std::unordered_map<const RenderTexture*, RenderTextureEntry> renderTextures_;
    bool clipped_ = false;
    bool drawn_ = false;
    bool limited_ = false;
    SDL_Rect limit_{0, 0, 0, 0};
    bool hidden_ = false;  // clipped to nothing
    SdlTextPainter text_;
};

}  // namespace Engine::Sdl
