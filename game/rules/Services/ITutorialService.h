#pragma once

#include <string>

#include "framework/core/Services/Base/IService.h"

// The data-driven tutorial, as far as the game's rules drive it. This is the game's own
// declaration until the tutorial service lands; it then gives way to the service's interface.
class ITutorialService : public Corvane::Framework::Core::Services::Base::IService {
public:
    // Publishes the event; true when it started its step.
    virtual bool TriggerStepWithEventName(const std::string& i_eventName) = 0;
    // Publishes the event that leads on from the current step.
    virtual bool TriggerNextStep() = 0;
};
