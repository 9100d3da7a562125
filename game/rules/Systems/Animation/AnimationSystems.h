#pragma once

#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

// The animation entities, each frame: queueing and starting, delays, durations and completion,
// the transform, value and animator-state writes, and the cancellation of a target's animations.
class AnimationSystems : public NamedFeature {
public:
    explicit AnimationSystems(Contexts& contexts);
};
