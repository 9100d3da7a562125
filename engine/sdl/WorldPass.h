#pragma once

#include "engine/sdl/FrameView.h"
#include "engine/sdl/SdlPainter.h"

namespace Engine::Sdl {

// The world: every sprite renderer of the view, bottom first, its sprite over the rectangle of the
// sprite's size around its object's origin, through the object's world transform (rotation and
// scale of every parent included) and the main camera, tinted by the renderer's colour.
class WorldPass {
public:
    static void Draw(const FrameView& view, SdlPainter& painter);
};

}  // namespace Engine::Sdl
