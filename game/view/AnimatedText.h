#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/UI/Label.h"

// Counts the number of the plain label on its object up or down to a new value. Of two counts
// that overlap, the older one stops writing once the label has passed the newer one's target.
class AnimatedText final : public Engine::Behaviour {
public:
    // Counts from the label's number to the value over animDuration, easing in and out. A label
    // that does not hold a decimal integer is left as it is (with an error line).
    void SetInt(int value);

    int targetValue() const { return targetValue_; }
    float animDuration = 0.5f;

protected:
    void Start() override;

private:
    Engine::Label* label();

    Engine::Ref<Engine::Label> animatedText_;
    int targetValue_ = 0;
};
