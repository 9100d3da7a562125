#pragma once

#include <string>

#include "engine/Math/Vector2.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::Tutorial {

// The data-driven tutorial: game code and the overlay's next button publish events, the service
// decides whether an event starts its step and keeps the progress. Refusals are logged and
// answered with false. Main thread only.
class ITutorialService : public Core::Services::Base::IService {
public:
    // Publishes an event; true when it started its step or ended the step sequence.
    virtual bool TriggerStepWithEventName(const std::string& i_eventName) = 0;
    // Publishes the current step's output event; with no current step, the stored event of the
    // last checkpoint ("tutorialStart" when none is stored).
    virtual bool TriggerNextStep() = 0;
    // Whether the screen position lies inside the current step's highlight, shrunk by the
    // service's padding.
    virtual bool IsInsideHighlight(Engine::Vector2 i_screenPosition) = 0;
    // The stored completion flag.
    virtual bool IsTutorialDone() = 0;
    // False for an event that may be forced to trigger; otherwise whether the event's step lies
    // behind a later checkpoint.
    virtual bool IsEventDone(const std::string& i_eventName) = 0;
    // Whether the event has a record that lets it start its step again although it is done.
    virtual bool IsEventForcedToTrigger(const std::string& i_eventName) = 0;
    // The padding of IsInsideHighlight.
    virtual void SetPaddingValue(float i_padding) = 0;
    // Stores the bypass flag.
    virtual void SetByPass(bool i_bypassed) = 0;
    // The event that started the current step; empty when none did.
    virtual std::string GetTriggeredEventName() = 0;
};

}  // namespace Corvane::Framework::Services::Tutorial
