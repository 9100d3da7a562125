#pragma once

#include "game/model/Animation/AnimationComponents.h"

// The index, lookup name and class of every component of the animation context.
class AnimationComponentsLookup {
    TS_COMPONENTS_LOOKUP(ANIMATION_COMPONENTS)
};
