#pragma once

#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

// The animation entities: their start, delay, duration, transform, value and animator steps and
// their cleanup, in that order.
class AnimationSystems : public NamedFeature {
public:
    explicit AnimationSystems(Contexts& contexts);
};
