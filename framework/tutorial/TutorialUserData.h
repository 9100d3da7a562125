#pragma once

#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "framework/tutorial/TutorialEventData.h"
#include "framework/tutorial/TutorialStepData.h"

namespace Corvane::Framework::Services::Tutorial {

// The loaded definitions, in the resources' order. A member whose value is JSON null is kept
// without a record.
struct TutorialUserData {
    ::Base::OrderedMap<std::string, std::optional<TutorialEventData>> tutorialEventData;
    ::Base::OrderedMap<std::string, std::optional<TutorialStepData>> tutorialStepData;
};

}  // namespace Corvane::Framework::Services::Tutorial
