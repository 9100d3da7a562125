#pragma once

#include "engine/Math/Vector2.h"
#include "framework/tutorial/TutorialStepData.h"

namespace Corvane::Framework::Services::Tutorial {

// The overlay that shows the tutorial's steps, as the service drives it.
class ITutorialPanel {
public:
    virtual ~ITutorialPanel() = default;

    // Shows the step; null shows nothing. The step stays valid until the next call of either
    // operation.
    virtual void OnTutorialStep(const TutorialStepData* currentStepData) = 0;
    // Hides the overlay at the end of a step sequence.
    virtual void OnTutorialStepEnd() = 0;
    // Whether the screen position lies inside the highlight, shrunk by the padding.
    virtual bool IsInsideHighlight(Engine::Vector2 screenPosition, float paddingForHighlight) = 0;
};

}  // namespace Corvane::Framework::Services::Tutorial
