#pragma once

namespace Corvane::Framework::Services::Tutorial {

struct TutorialServiceConsts {
    static constexpr const char* SDK_VERSION = "0.6.0";

    // Persisted bool: the tutorial is over.
    static constexpr const char* PERSISTENCY__TUTORIAL_COMPLETED = "tutorial_completed";
    // Persisted text: the event of the last checkpoint step reached, "" after an end event.
    static constexpr const char* PERSISTENCY__TUTORIAL_EVENT = "tutorial_event";
    // Persisted bool, written by SetByPass.
    static constexpr const char* PERSISTENCY__TUTORIAL_BYPASS = "tutorial_bypass";
    // Appended to an event's name: the persisted bool that marks the event as done.
    static constexpr const char* PERSISTENCY__EVENT_DONE_SUFFIX = "_Done";

    struct Event {
        // The framework event dispatched for every accepted event, and its payload key.
        static constexpr const char* TUTORIAL_EVENT_TRIGGERED = "tutorialEventTriggered";
        static constexpr const char* TUTORIAL_EVENT_NAME = "tutorialEventName";
        // Published when no progress is stored.
        static constexpr const char* TUTORIAL_START_EVENT = "tutorialStart";
        // Completes the tutorial.
        static constexpr const char* TUTORIAL_END_EVENT = "tutorialEnd";
        // Any event whose name contains it ends the current step sequence.
        static constexpr const char* STEP_END_EVENT_SUFFIX = "__ends";
    };

    struct Analytics {
        static constexpr const char* TUTORIAL_FUNNEL = "tutorial_funnel";
        static constexpr const char* NAME = "name";
        static constexpr const char* STEP = "step";
        static constexpr const char* STEP_TYPE = "type";
    };

    struct Resource {
        static constexpr const char* EVENT_JSON_PATH = "TutorialData/tutorialEvents";
        static constexpr const char* STEP_JSON_PATH = "TutorialData/tutorialSteps";
    };
};

}  // namespace Corvane::Framework::Services::Tutorial
