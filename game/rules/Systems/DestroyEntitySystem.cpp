/*
 * Destroys flagged entities in one batch: Filter rechecks the flag, since an entity collected
 * earlier may have lost it by the time the batch is served.
 */
#include "game/rules/Systems/DestroyEntitySystem.h"

#include "game/model/Game/GameContext.h"

DestroyEntitySystem::DestroyEntitySystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(contexts.game().CreateCollector(GameMatcher::Destroyed())),
      gameContext(&contexts.game()) {}

bool DestroyEntitySystem::Filter(GameEntity& entity) {
    return entity.isDestroyed();
}

void DestroyEntitySystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* entity : entities) {
        // An entity in this batch may already be gone when its turn comes.
        if (entity->isEnabled()) {
            entity->Destroy();
        }
    }
}

void DestroyEntitySystem::TearDown() {
    for (GameEntity* entity : gameContext->GetEntities(GameMatcher::View())) {
        if (entity->isEnabled()) {
            entity->Destroy();
        }
    }
}
