#pragma once

#include <cstdint>

#include "engine/Math/Vector2.h"

namespace Engine {

enum class PointerPhase : std::uint8_t { Down, Move, Up };

// One raw pointer event from an input source (a touch screen, the mouse as finger 0, a test
// script): a finger touching down, moving, or lifting, at a screen point in pixels, y up.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int finger = 0;
    Vector2 screenPosition;
};

}  // namespace Engine
