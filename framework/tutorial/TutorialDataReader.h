#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "framework/tutorial/TutorialEventData.h"
#include "framework/tutorial/TutorialStepData.h"

namespace Corvane::Framework::Services::Tutorial {

// A text that is not a tutorial resource: not JSON, or JSON of another shape. The message names
// the member at fault.
class TutorialDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the two tutorial resources. Each is a JSON object whose member names are event names and
// whose values are records (or null). Inside a record, a member left out keeps the field's default
// and members of other names are ignored; a member that is there must have its field's JSON type:
// booleans, numbers (an integer field takes a whole number in its range), texts, objects for
// nested records and arrays for lists. A nested record or list element given as null is an empty
// record; an optional text or list given as null is absent. Anything else throws
// TutorialDataError.
class TutorialDataReader {
public:
    using EventMap = ::Base::OrderedMap<std::string, std::optional<TutorialEventData>>;
    using StepMap = ::Base::OrderedMap<std::string, std::optional<TutorialStepData>>;

    static EventMap ReadEvents(std::string_view text);
    static StepMap ReadSteps(std::string_view text);
};

}  // namespace Corvane::Framework::Services::Tutorial
