#pragma once

#include <memory>

#include "engine/Rendering/RenderTexture.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// Draws a texture (a render texture that a video player or a camera draws into) stretched over its
// rectangle, tinted by its colour; without one, a plain rectangle of its colour.
class RawImage final : public Graphic {
public:
    const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
    void texture(std::shared_ptr<RenderTexture> value) { texture_ = std::move(value); }

    // Sizes the rectangle to the texture's pixels (one canvas unit a pixel); nothing without one.
    void SetNativeSize();

private:
    std::shared_ptr<RenderTexture> texture_;
};

}  // namespace Engine
