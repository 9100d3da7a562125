/*
 * Keeps a tile's collider in step with its entity through listeners that Link registers. OnCollide
 * enables and sizes the collider, OnCollideRemoved only disables it, and OnDestroyed also restores
 * its size before the base runs.
 */
#include "game/view/TileViewController.h"

#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameEntity.h"
#include "game/rules/Config/ConfigManager.h"

void EnableCollider(Engine::BoxCollider2D* collider, GameEntity& entity) {
    if (!collider) {
        return;
    }
    collider->enabled(true);
    // Without the flag the collider is still enabled, but keeps the size it has; the same holds
    // when no collider config is found.
    if (!entity.canCollide()) {
        return;
    }
    ConfigEntity* config = ConfigManager::GetConfigEntity(&entity);
    if (config && config->hasColliderConfig()) {
        collider->size(config->colliderConfig().size);
    }
}

void ResetCollider(Engine::BoxCollider2D* collider) {
    if (collider) {
        collider->enabled(false);
        collider->size(Engine::Vector2(1.0f, 1.0f));
    }
}

void TileViewController::Link(GameEntity& entity, GameContext& context) {
    GameElementViewController::Link(entity, context);
    entity.AddCollideListener(static_cast<ICollideListener*>(this));
    // Reads the entity's listener component, so it has to follow the call that adds the listener.
    Joined(static_cast<ICollideListener*>(this), entity.collideListener().value);
    entity.AddCollideRemovedListener(static_cast<ICollideRemovedListener*>(this));
    Joined(static_cast<ICollideRemovedListener*>(this), entity.collideRemovedListener().value);
}

void TileViewController::OnCollide(GameEntity& entity) {
    EnableCollider(collider(), entity);
}

// The size is left alone here, so a later OnCollide without a config brings the collider back as
// it was.
void TileViewController::OnCollideRemoved(GameEntity& /*entity*/) {
    if (auto* c = collider()) {
        c->enabled(false);
    }
}

void TileViewController::OnDestroyed(GameEntity& entity) {
    ResetCollider(collider());
    GameElementViewController::OnDestroyed(entity);
}
