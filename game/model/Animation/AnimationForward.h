#pragma once

// The classes of the animation context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (see Ecs::EntityRef).

#include "ecs/EntityRef.h"

class AnimationComponentsLookup;
class AnimationContext;
class AnimationEntity;
class AnimationMatcher;

using AnimationEntityRef = Ecs::EntityRef<AnimationEntity>;
