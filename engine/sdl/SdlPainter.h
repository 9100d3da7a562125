#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Rendering/LabelData.h"
#include "engine/Sprite.h"
#include "engine/sdl/ScreenQuad.h"
#include "engine/sdl/SdlTextPainter.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TextRun.h"

namespace Engine::Sdl {

// The drawing primitives the renderer's passes use, in screen pixels with y up, on the canvas of
// one SDL renderer: clearing, sprites on quads, plain coloured quads and labels. Sprites become
// textures on first use: the procedural shapes from Sprite::AlphaAt (white, tinted when drawn),
// images decoded from their PNG bytes with SDL_image. A sprite's texture is freed at the first
// frame after the last reference to the sprite went; one that cannot be decoded is an error line
// (once per sprite) and is not drawn.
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
    // A label in a rectangle (see SdlTextPainter), every alpha multiplied by alpha.
    void DrawLabel(const LabelData& label, std::span<const TextRun> runs, Rect rect, float alpha = 1.0f);

    SdlTextPainter& text() { return text_; }
    std::size_t cachedSprites() const { return sprites_.size(); }

private:
    struct SpriteEntry {
        std::weak_ptr<const Sprite> sprite;
        SdlTexture texture;  // empty: could not be made (reported once)
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const Sprite>& sprite);
    SdlTexture MakeTexture(const Sprite& sprite);
    void FillQuad(const ScreenQuad& quad, Color color);
    void DrawTriangles(SDL_Texture* texture, const ScreenQuad& quad, Color tint);

    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::unordered_map<const Sprite*, SpriteEntry> sprites_;
    SdlTextPainter text_;
};

}  // namespace Engine::Sdl
