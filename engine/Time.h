#pragma once

namespace Engine {

// The clock of the current player (Player::Current()). Scaled time advances by the frame time
// times timeScale; unscaled and real time by the frame time itself.
class Time {
public:
    // Scaled seconds of the running (or last) frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    // A negative or non-finite scale is refused with a warning.
    static void timeScale(float scale);
    // Frames stepped so far; 1 during the first frame.
    static int frameCount();
    // Scaled seconds since start-up.
    static float time();
    static float unscaledTime();
    // Real seconds since start-up: the sum of the frame times stepped so far.
    static float realtimeSinceStartup();
    // Scaled seconds since the last scene load.
    static float timeSinceLevelLoad();
};

}  // namespace Engine
