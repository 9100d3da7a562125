#pragma once

#include <functional>
#include <vector>

#include "base/Event.h"
#include "engine/Input/Finger.h"
#include "engine/Input/PointerEvent.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// Touch input of the current player (Player::Current()). Raw pointer events (from the input back
// end through Enqueue, or from a TouchInjector) are taken up once per frame, in the frame's early
// hooks, before the behaviours run:
//   1. every finger already down ages by the frame's unscaled time and its position of the last
//      frame becomes lastScreenPosition;
//   2. the events queued since the last frame apply in order: a down makes a new finger (a down of
//      a finger already down counts as a move); a move and an up change the position of a finger
//      that is down. With multi-touch switched off (Application::multiTouchEnabled) a finger that
//      goes down while another is down is ignored until it lifts;
//   3. every finger's isOverGui is asked of the over-UI query at its current position;
//   4. the callbacks run, in finger order within each step: fingerDown for every finger that went
//      down; fingerSet for every finger that touches and was not lifted (every frame, also without
//      motion, also in the frame it went down); fingerUp for every finger lifted, which then goes;
//      last gesture, with the fingers still touching, when there is at least one.
// A finger that goes down and up within one frame gets fingerDown and fingerUp, no fingerSet.
// Every callback (and the over-UI query) runs inside the engine's exception boundary: a throwing
// handler is logged and the next handler, and the next frame, go on.
class Touch {
public:
    using FingerEvent = Base::Event<const Finger&>;
    using GestureEvent = Base::Event<const std::vector<Finger>&>;

    static FingerEvent& fingerDown();
    static FingerEvent& fingerSet();
    static FingerEvent& fingerUp();
    static GestureEvent& gesture();

    // The fingers touching now, in the order they went down.
    static const std::vector<Finger>& fingers();

    // Queues a raw event for the current player's next frame (input back ends call this).
    static void Enqueue(const PointerEvent& event);

    // Whether a UI element lies under a screen point; the UI event system installs it. Without one
    // no finger is ever over the UI.
    using OverUiQuery = std::function<bool(Vector2 screenPosition)>;
    static void SetOverUiQuery(OverUiQuery query);
};

}  // namespace Engine
