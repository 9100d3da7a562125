#pragma once

#include <memory>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Sprite.h"
#include "engine/sdl/FrameView.h"
#include "engine/sdl/ScreenQuad.h"
#include "engine/sdl/SdlPainter.h"

namespace Engine::Sdl {

// The world: every sprite renderer of the view, bottom first, its sprite over the rectangle of the
// sprite's size around its object's origin, through the object's world transform (rotation and
// scale of every parent included) and the main camera, tinted by the renderer's colour.
class WorldPass {
public:
    struct Quad {
        std::shared_ptr<const Sprite> sprite;
        ScreenQuad quad;
        Color tint;
    };

    // What the pass draws, bottom first (nothing without a camera), into quads (cleared first).
    static void Collect(const FrameView& view, std::vector<Quad>& quads);
    static void Draw(const std::vector<Quad>& quads, SdlPainter& painter);
    static void Draw(const FrameView& view, SdlPainter& painter);
};

}  // namespace Engine::Sdl
