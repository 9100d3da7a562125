#pragma once

#include "engine/Behaviour.h"
#include "engine/UI/Button.h"
#include "engine/UI/PointerEventData.h"

namespace Corvane::Framework::Services::Tutorial {

// What the overlay's touch handlers share: a press inside the current highlight (shrunk by a
// padding of 20) goes to the first button among the UI elements under the pointer other than the
// handler's own object; any other press is swallowed.
class TouchPassThrough {
public:
    static constexpr float kPadding = 20.0f;

    // The button the event goes to, or null when the overlay swallows it.
    static Engine::Button* Target(const Engine::Behaviour& handler,
                                  const Engine::PointerEventData& eventData);
};

}  // namespace Corvane::Framework::Services::Tutorial
