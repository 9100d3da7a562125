#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/tutorial/AnimationData.h"
#include "framework/tutorial/AnimationType.h"
#include "framework/tutorial/ImageData.h"
#include "framework/tutorial/TextData.h"
#include "framework/tutorial/TransfomData.h"
#include "framework/tutorial/VideoData.h"

namespace Corvane::Framework::Services::Tutorial {

// One step of the tutorial, a value of the steps resource under the event that starts it. The
// service reads the flow fields; the display fields are the tutorial panel's. A member left out of
// the resource keeps its default: false, 0, an empty text, an empty nested record, or no value for
// the optional text and lists.
struct TutorialStepData {
    // Sent as "step" in the step's funnel event.
    std::string stepId;
    // The event that starts this step, normally its member name in the resource; the funnel event
    // and the walk back over done events follow this field.
    std::string inputEventName;
    // The event that the next button or TriggerNextStep publishes while this step is current.
    std::string outputEventName;
    // Reaching this step stores progress.
    bool isCheckpoint = false;
    // Game time stops while the step shows.
    bool isGamePaused = false;

    bool isNextButtonActive = false;
    ImageData nbImage;
    std::optional<TextData> nbText;
    // Real-time delay, in seconds, before the next button shows.
    float nbShowDelay = 0.0f;

    bool isDialogueActive = false;
    ImageData dImage;
    std::optional<std::vector<TextData>> textDatas;
    std::optional<std::vector<ImageData>> imageDatas;
    std::optional<std::vector<AnimationData>> animationDatas;

    // The rectangle of the screen left uncovered by the shade.
    bool isHighlightActive = false;
    TransfomData hlTransform;
    // Corner radius, as a fraction of the shorter canvas side.
    float hlCurveRadius = 0.0f;
    // Edge softness of the shade.
    float hlFeather = 0.0f;

    bool isHandActive = false;
    ImageData hImageData;
    AnimationType hAnimType = AnimationType::MOVE;
    // Seconds of one animation pass; 0 or less: no animation.
    float hAnimDuration = 0.0f;
    // Start and end of the hand's animation: positions for MOVE, scales for SCALE.
    float hStartX = 0.0f;
    float hStartY = 0.0f;
    float hEndX = 0.0f;
    float hEndY = 0.0f;

    bool isImageActive = false;
    ImageData imageData;

    bool isVideoActive = false;
    VideoData videoData;

    // Sent as "name" in the step's funnel event.
    std::string stepName;
    // Authoring note.
    std::string stepInfo;

    // A member-wise copy whose nested records and lists are copied too.
    TutorialStepData ShallowCopy() const { return *this; }

    friend bool operator==(const TutorialStepData&, const TutorialStepData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
