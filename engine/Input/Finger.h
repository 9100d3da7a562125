#pragma once

#include "engine/Math/Vector2.h"

namespace Engine {

// A finger on the screen as the touch callbacks see it.
struct Finger {
    int index = 0;           // the finger's number from its input source (0 for the mouse)
    Vector2 screenPosition;  // where it is now, in pixels
    Vector2
        lastScreenPosition;  // where it was at the previous frame (in its first frame: where it went down)
    Vector2 startScreenPosition;  // where it went down
    bool isOverGui = false;       // whether a UI element is under its current position
    bool down = false;            // it went down in this frame
    bool up = false;              // it was lifted in this frame
    float age = 0.0f;             // unscaled seconds since it went down
};

}  // namespace Engine
