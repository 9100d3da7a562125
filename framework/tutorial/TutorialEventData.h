#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Framework::Services::Tutorial {

// One event of the tutorial, a value of the events resource under the event's name. Texts that
// the resource leaves out are empty.
struct TutorialEventData {
    // Authoring aid, not read by the service.
    bool isHiddenInEditor = false;
    // The event may start its step again although it is done.
    bool isForceTrigger = false;
    // Authoring aid.
    std::int32_t predefinedEventIndex = 0;
    // The event's name; the member name of the resource is what counts.
    std::string eventName;
    // Sent as "type" in the step's funnel event.
    std::string tutorialName;
    // Authoring note.
    std::string eventInfo;

    // A member-wise copy.
    TutorialEventData ShallowCopy() const { return *this; }

    friend bool operator==(const TutorialEventData&, const TutorialEventData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
