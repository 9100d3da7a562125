#pragma once

#include "framework/core/Services/Base/IService.h"
#include "game/rules/Attribution/AttributionEvent.h"

// The game's attribution service (AttributionService): the conversion events.
class IAttributionService : public Corvane::Framework::Core::Services::Base::IService {
public:
    // Sends the conversion event for the kind and the current session number.
    virtual void SendEvent(AttributionEvent attributionEvent) = 0;
};
