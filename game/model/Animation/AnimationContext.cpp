#include "game/model/Animation/AnimationContext.h"

AnimationContext::AnimationContext()
    : ContextOf(AnimationComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Animation", AnimationComponentsLookup::componentNames(),
                                 AnimationComponentsLookup::componentTypes()}) {}
