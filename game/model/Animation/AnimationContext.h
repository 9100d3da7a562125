#pragma once

#include "ecs/Context.h"
#include "game/model/Animation/AnimationEntity.h"
#include "game/model/Animation/AnimationMatcher.h"

// The animation context ("Animation"), with the context-level accessors of its uniques (AnimationQueue).
class AnimationContext : public Ecs::ContextOf<AnimationEntity> {
    using EntityClass = AnimationEntity;
    using Matchers = AnimationMatcher;

public:
    AnimationContext();

    ANIMATION_COMPONENTS(TS_CONTEXT_MEMBERS)
};
