#pragma once

// The classes of the player context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class PlayerComponentsLookup;
class PlayerContext;
class PlayerEntity;
class PlayerMatcher;

using PlayerEntityRef = Ecs::EntityRef<PlayerEntity>;
