#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// Draws a sprite stretched over its rectangle, tinted by its colour; without a sprite, a plain
// rectangle of its colour.
class Image final : public Graphic {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<const Sprite> value) { sprite_ = std::move(value); }

    // Sizes the rectangle to the sprite's native size, in canvas units: its pixels times
    // CanvasScaler::kReferencePixelsPerUnit / its pixels per unit (so pixels for 100 pixels per
    // unit). Nothing without a sprite.
    void SetNativeSize();

private:
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace Engine
