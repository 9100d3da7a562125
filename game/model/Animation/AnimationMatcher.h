#pragma once

#include "game/model/Animation/AnimationComponentsLookup.h"
#include "game/model/Catalogue/ContextMatchers.h"

// One cached matcher per component of the animation context, and the compound-matcher factories
// AllOf and AnyOf over indices or over single-component matchers.
class AnimationMatcher : public ContextMatchers<AnimationComponentsLookup> {
    using Lookup = AnimationComponentsLookup;

public:
    ANIMATION_COMPONENTS(TS_MATCHER)
};
