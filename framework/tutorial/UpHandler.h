#pragma once

#include "engine/Behaviour.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/PointerEventData.h"

namespace Corvane::Framework::Services::Tutorial {

// On the overlay's touch-blocking object: a pointer lift that went down inside the highlight
// reaches the first button beneath (TouchPassThrough); any other is swallowed.
class UpHandler final : public Engine::Behaviour, public Engine::IPointerUpHandler {
public:
    void OnPointerUp(Engine::PointerEventData& eventData) override;
};

}  // namespace Corvane::Framework::Services::Tutorial
