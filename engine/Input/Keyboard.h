#pragma once

#include "engine/Input/KeyCode.h"

namespace Engine {

// Keyboard input of the current player (Player::Current()). Raw key events (from the input back
// end through Enqueue, or from a KeyInjector) are taken up once per frame, in the frame's early
// hooks, before the touch callbacks and the behaviours run:
//   1. the keys pressed and released in the last frame are forgotten;
//   2. the events queued since the last frame apply in order: a down of a key not held makes it
//      held and pressed this frame; an up of a held key makes it released this frame and no longer
//      held; a down of a held key and an up of a key not held change nothing.
// A key that goes down and up within one frame is pressed and released in that frame, not held.
// A key released and pressed again within one frame is released, pressed and held.
class Keyboard {
public:
    // Held down now.
    static bool GetKey(KeyCode key);
    // Went down in this frame.
    static bool GetKeyDown(KeyCode key);
    // Came up in this frame.
    static bool GetKeyUp(KeyCode key);

    // The modifiers, held on either side.
    static bool alt();
    static bool shift();
    static bool control();

    // Queues a raw event for the current player's next frame (input back ends call this).
    static void Enqueue(const KeyEvent& event);
};

}  // namespace Engine
