#pragma once

#include "ecs/Entity.h"
#include "game/model/Animation/AnimationComponentsLookup.h"

// An entity of the animation context, with the typed accessors of every component (see GameEntity).
class AnimationEntity final : public Ecs::Entity ANIMATION_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = AnimationComponentsLookup;

public:
    ANIMATION_COMPONENTS(TS_ENTITY_MEMBERS)
};
