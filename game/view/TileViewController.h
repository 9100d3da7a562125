#pragma once

#include "engine/Object.h"
#include "engine/Physics/BoxCollider2D.h"
#include "game/view/GameElementViewController.h"

// A board tile: its collider follows the entity's Collide flag, sized by the entity's config.
class TileViewController : public GameElementViewController,
                           public ICollideListener,
                           public ICollideRemovedListener {
public:
    // The base link, then listener of Collide and CollideRemoved.
    void Link(GameEntity& entity, GameContext& context) override;
    // The collider is enabled; with the Collide flag it takes the size of the ColliderConfig of
    // the config entity registered under the entity's Id.
    void OnCollide(GameEntity& entity) override;
    void OnCollideRemoved(GameEntity& entity) override;
    // The collider is disabled and its size reset to (1, 1); then the base.
    void OnDestroyed(GameEntity& entity) override;

    Engine::BoxCollider2D* collider() const { return collider_.Get(); }
    void collider(Engine::BoxCollider2D* value) { collider_ = value; }

private:
    Engine::Ref<Engine::BoxCollider2D> collider_;
};

// Enables the collider and sizes it from the entity's config when the entity has Collide.
void EnableCollider(Engine::BoxCollider2D* collider, GameEntity& entity);
// Disables the collider and gives it its initial size (1, 1).
void ResetCollider(Engine::BoxCollider2D* collider);
