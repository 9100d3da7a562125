#pragma once

// The classes of the animation context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class AnimationComponentsLookup;
class AnimationContext;
class AnimationEntity;
class AnimationMatcher;

using AnimationEntityRef = Ecs::EntityRef<AnimationEntity>;
