/*
 * Answers each call from the clock of the player that is current at that moment, holding no state
 * of its own.
 */
#include "engine/Time.h"

#include "engine/Player.h"

namespace Engine {

float Time::deltaTime() {
    return Player::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Player::Current().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return Player::Current().time().timeScale;
}
void Time::timeScale(float scale) {
    // Goes through the player's setter, not straight into the clock's field.
    Player::Current().timeScale(scale);
}
int Time::frameCount() {
    return static_cast<int>(Player::Current().time().frameCount);
}
float Time::time() {
    return static_cast<float>(Player::Current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Player::Current().time().unscaledTime);
}
float Time::realtimeSinceStartup() {
    // Reads the same field as unscaledTime(), so it advances only when that does, not between two
    // calls within a frame.
    return static_cast<float>(Player::Current().time().unscaledTime);
}
float Time::timeSinceLevelLoad() {
    return static_cast<float>(Player::Current().time().timeSinceLevelLoad);
}

}  // namespace Engine
