#pragma once

#include "engine/Behaviour.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/PointerEventData.h"

namespace Corvane::Framework::Services::Tutorial {

// On the overlay's touch-blocking object: a pointer click that went down inside the highlight
// reaches the first button beneath (TouchPassThrough); any other is swallowed.
class ClickHandler final : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    void OnPointerClick(Engine::PointerEventData& eventData) override;
};

}  // namespace Corvane::Framework::Services::Tutorial
