#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A stand-in for an animation state machine: it plays named states and takes triggers, and records
// both so that tests can read what was asked; the states themselves have no frames here. A trigger
// moves the machine to the state of the same name. One animation is built in: a pulse of the local
// scale, which runs while the animator is live.
class Animator final : public Behaviour {
public:
    // The state played last (empty before the first Play or trigger).
    const std::string& currentState() const { return currentState_; }
    // Every state played and trigger set, oldest first.
    const std::vector<std::string>& history() const { return history_; }

    void Play(std::string state);
    void SetTrigger(std::string name);

    // From now on, while the animator is live, its object's local scale is the scale it has now
    // times 1 + amplitude * sin(2 pi t / period), t the scaled seconds since the pulse began; a
    // period that is not positive is refused with a warning. Disabling the animator (or its object)
    // or StopPulse puts the scale back; enabling it again starts the pulse anew from that scale.
    void Pulse(float period, float amplitude);
    void StopPulse();
    bool pulsing() const { return pulsing_; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Restore();

    std::string currentState_;
    std::vector<std::string> history_;
    bool pulsing_ = false;
    bool applied_ = false;  // the scale is being driven (and baseScale_ holds the one to restore)
    float period_ = 1.0f;
    float amplitude_ = 0.0f;
    double elapsed_ = 0.0;
    Vector3 baseScale_ = Vector3::one();
};

}  // namespace Engine
