#pragma once

#include "engine/Behaviour.h"
#include "engine/UI/EventHandlers.h"

// Takes the pointer-down events of the scene element it is bound to and does nothing with them,
// so that a press on a native ad's area goes no further.
class NativeAdClickHandler final : public Engine::Behaviour, public Engine::IPointerDownHandler {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
};
