#pragma once

#include "ecs/EntityList.h"
#include "game/model/Game/GameContext.h"

// Lookups through the entity indices of the contexts.
class ContextsExtensions {
public:
    // The game entities filed under the colour index in the entity index "BlockColor", as they
    // are now: the list does not change, so callers may change or destroy blocks while walking it.
    // Empty for a colour that no entity has. Fails with Ecs::EntityIndexException when the
    // context has no such index (a context built outside Contexts).
    static Ecs::EntityListOf<GameEntity> GetEntitiesWithBlockColor(GameContext& context, int index);
};
