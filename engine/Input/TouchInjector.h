#pragma once

#include <memory>
#include <vector>

#include "engine/Input/PointerEvent.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A scripted finger for tests, feeding the touch input of the player that is current when it is
// made. Each Down, Move and Up is the input of one frame, taken up by the next frame that has not
// had its input yet; Hold(n) lets n frames pass without input (a finger that is down stays down
// and gets fingerSet in each); Frame(events) puts several events into one frame. World points go
// through the main camera at the frame they are taken up (no main camera: an error line, and the
// event is dropped). Up lifts the finger where it last was. The script stops with the injector.
class TouchInjector {
public:
    TouchInjector();
    ~TouchInjector();
    TouchInjector(const TouchInjector&) = delete;
    TouchInjector& operator=(const TouchInjector&) = delete;

    TouchInjector& Down(Vector2 screen, int finger = 0);
    TouchInjector& DownAtWorld(Vector3 world, int finger = 0);
    TouchInjector& Move(Vector2 screen, int finger = 0);
    TouchInjector& MoveToWorld(Vector3 world, int finger = 0);
    TouchInjector& Up(int finger = 0);
    TouchInjector& Hold(int frames);
    TouchInjector& Frame(std::vector<PointerEvent> events);

    // Frames of the script not yet taken up.
    int pendingFrames() const;
    bool done() const { return pendingFrames() == 0; }

private:
    class Script;
    std::shared_ptr<Script> script_;
};

}  // namespace Engine
