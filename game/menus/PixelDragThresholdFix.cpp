/*
 * Converts a drag distance given at a reference density into whole pixels of the actual screen,
 * once, as the behaviour wakes, and hands it to the event system.
 */
#include "game/menus/PixelDragThresholdFix.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/UI/EventSystem.h"

int PixelDragThresholdFix::Threshold(float dpi, int referenceDPI, float referencePixelDrag) {
    const double exact = static_cast<double>(referencePixelDrag) * (static_cast<double>(dpi) / referenceDPI);
    // A zero reference density gives infinity or NaN, which has no int value.
    if (!std::isfinite(exact)) {
        return Engine::EventSystem::kDefaultDragThreshold;
    }
    const double below = std::floor(exact);
    const double fraction = exact - below;
    double rounded = below;
    // An exact half goes to the even neighbour: 12.5 stays 12, 13.5 becomes 14.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        rounded = below + 1.0;
    }
    return static_cast<int>(rounded);
}

void PixelDragThresholdFix::Awake() {
    Engine::EventSystem* events = GetComponent<Engine::EventSystem>();
    if (!events) {
        events = Engine::EventSystem::current();
    }
    if (!events) {
        Engine::Debug::LogWarning("PixelDragThresholdFix on " + name() + " finds no event system");
        return;
    }
    events->pixelDragThreshold(Threshold(Engine::Screen::dpi(), referenceDPI_, referencePixelDrag_));
}
