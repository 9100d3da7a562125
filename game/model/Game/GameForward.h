#pragma once

// The classes of the game context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class GameComponentsLookup;
class GameContext;
class GameEntity;
class GameMatcher;

using GameEntityRef = Ecs::EntityRef<GameEntity>;
