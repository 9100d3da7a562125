/*
 * Casts the context's generic BlockColor index to its int-keyed type, then builds the returned
 * list from its matches.
 */
#include "game/model/ContextsExtensions.h"

#include "ecs/EntityIndex.h"
#include "game/model/Contexts.h"

Ecs::EntityListOf<GameEntity> ContextsExtensions::GetEntitiesWithBlockColor(GameContext& context, int index) {
    auto& entityIndex = static_cast<Ecs::EntityIndex<int>&>(context.GetEntityIndex(Contexts::BlockColor));
    return Ecs::EntityListOf<GameEntity>(entityIndex.GetEntities(index));
}
