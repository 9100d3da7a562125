#pragma once

// The classes of the game context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (see Ecs::EntityRef).

#include "ecs/EntityRef.h"

class GameComponentsLookup;
class GameContext;
class GameEntity;
class GameMatcher;

using GameEntityRef = Ecs::EntityRef<GameEntity>;
