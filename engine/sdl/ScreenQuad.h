#pragma once

#include <array>

#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine::Sdl {

// Four corners on the screen, in pixels with (0, 0) at the lower left and y up: the picture's
// lower left, upper left, upper right and lower right, in that order. A quad whose lower left lies
// to the right of its lower right shows the picture mirrored; any other shape (rotated, sheared)
// is drawn as two triangles.
struct ScreenQuad {
    std::array<Vector2, 4> corners;

    static constexpr ScreenQuad FromRect(Rect r) {
        return {{Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                 Vector2{r.xMax(), r.yMin()}}};
    }
};

}  // namespace Engine::Sdl
