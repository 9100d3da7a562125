#pragma once

#include "engine/Math/Rect.h"

namespace Engine {

// The display the game draws on, in pixels with (0, 0) at the lower left. The window back end
// sets it when the window opens or changes; headless (and before that) it is a portrait
// 1080 x 1920 screen at 96 dpi whose safe area is the whole screen.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // The part not covered by notches and rounded corners.
    static Rect safeArea();

    // Sizes below 1 pixel are refused with a warning. The safe area becomes the whole screen.
    static void SetSize(int width, int height);
    // A dpi that is not a positive finite number is refused with a warning.
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
};

}  // namespace Engine
