/*
 * Keeps one set of display values for the whole program, which the setters change and a registered
 * reset puts back to the defaults. Refused values leave the earlier ones in place.
 */
#include "engine/Screen.h"

#include <cmath>

#include "base/Reset.h"
#include "engine/Debug.h"

namespace Engine {

namespace {

struct Display {
    int width = 1080;
    int height = 1920;
    float dpi = 96.0f;
    Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
};

Display& TheDisplay() {
    static Display display;
    return display;
}

const bool kReset = Base::RegisterReset("Engine.Screen", [] { TheDisplay() = Display{}; });

}  // namespace

int Screen::width() {
    return TheDisplay().width;
}
int Screen::height() {
    return TheDisplay().height;
}
float Screen::dpi() {
    return TheDisplay().dpi;
}
Rect Screen::safeArea() {
    return TheDisplay().safeArea;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogWarning("A screen needs at least one pixel each way; its size stays unchanged");
        return;
    }
    Display& d = TheDisplay();
    d.width = width;
    d.height = height;
    // Overwrites any safe area set before, so SetSafeArea has to come after SetSize to last.
    d.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Screen::SetDpi(float dpi) {
    // The negated comparison also catches NaN, for which every ordering test is false; infinity
    // needs its own test.
    if (!(dpi > 0.0f) || std::isinf(dpi)) {
        Debug::LogWarning("Screen dpi must be a positive finite number; it stays unchanged");
        return;
    }
    TheDisplay().dpi = dpi;
}

void Screen::SetSafeArea(Rect area) {
    TheDisplay().safeArea = area;
}

}  // namespace Engine
