#pragma once

#include <memory>
#include <vector>

#include "engine/Input/KeyCode.h"

namespace Engine {

// A scripted keyboard for tests, feeding the keyboard input of the player that is current when it
// is made. Each Press, Release and Tap is the input of one frame, taken up by the next frame that
// has not had its input yet; Hold(n) lets n frames pass without input (held keys stay held);
// Frame(events) puts several events into one frame (Frame({}) is one frame without input).
// Tap presses and releases a key within one frame. The script stops with the injector.
class KeyInjector {
public:
    KeyInjector();
    ~KeyInjector();
    KeyInjector(const KeyInjector&) = delete;
    KeyInjector& operator=(const KeyInjector&) = delete;

    KeyInjector& Press(KeyCode key);
    KeyInjector& Release(KeyCode key);
    KeyInjector& Tap(KeyCode key);
    KeyInjector& Hold(int frames);
    KeyInjector& Frame(std::vector<KeyEvent> events);

    // Frames of the script not yet taken up.
    int pendingFrames() const;
    bool done() const { return pendingFrames() == 0; }

private:
    class Script;
    std::shared_ptr<Script> script_;
};

}  // namespace Engine
