#pragma once

#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/Tween/Ease.h"
#include "engine/UI/RectTransform.h"
#include "game/menus/MenuSystem/TransitionType.h"

namespace Corvane::MenuSystem {

// The settings of one direction (in or out) of an element's transition; scene data.
struct Transition {
    // Seconds.
    float duration = 1.0f;
    Engine::Ease easing = Engine::Ease::Linear;
    TransitionType transition = TransitionType::Fade;
    SlideTarget slideTarget = SlideTarget::Down;
    SlideType slideType = SlideType::Out;
    Engine::Vector2 slidePosition;
    Engine::Ref<Engine::RectTransform> slideTransform;
};

}  // namespace Corvane::MenuSystem
