/*
 * Records requested states and drives a sine pulse of the local scale. Pulse or OnEnable captures
 * the resting scale, Update multiplies it by the current factor, and Restore puts it back on stop,
 * disable or restart.
 */
#include "engine/Rendering/Animator.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace Engine {

void Animator::Play(std::string state) {
    history_.push_back(state);
    currentState_ = std::move(state);
}

void Animator::SetTrigger(std::string name) {
    history_.push_back(name);
    currentState_ = std::move(name);
}

void Animator::Pulse(float period, float amplitude) {
    // Written as a negation so that a NaN period is refused too.
    if (!(period > 0.0f) || !std::isfinite(period) || !std::isfinite(amplitude)) {
        Debug::LogWarning("An animator pulse needs a positive period and a finite amplitude; ignored");
        return;
    }
    // Must come before the capture below: restarting at scale 2.4 over a base of 2 would otherwise
    // make 2.4 the new base.
    Restore();
    pulsing_ = true;
    period_ = period;
    amplitude_ = amplitude;
    elapsed_ = 0.0;
    if (isActiveAndEnabled()) {
        baseScale_ = transform()->localScale();
        applied_ = true;
    }
}

void Animator::StopPulse() {
    Restore();
    pulsing_ = false;
}

void Animator::OnEnable() {
    if (pulsing_ && !applied_) {
        baseScale_ = transform()->localScale();
        applied_ = true;
        elapsed_ = 0.0;
    }
}

void Animator::Update() {
    if (!applied_) {
        return;
    }
    elapsed_ += Time::deltaTime();
    const double phase = 2.0 * std::numbers::pi * elapsed_ / period_;
    const float k = 1.0f + amplitude_ * static_cast<float>(std::sin(phase));
    transform()->localScale(baseScale_ * k);
}

void Animator::OnDisable() {
    // Leaves pulsing_ set, which is how OnEnable knows to start the pulse again.
    Restore();
}

void Animator::Restore() {
    if (applied_) {
        applied_ = false;
        if (Transform* t = transform()) {
            t->localScale(baseScale_);
        }
    }
}

}  // namespace Engine
