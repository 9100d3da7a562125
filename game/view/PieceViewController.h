#pragma once

#include "engine/Physics/BoxCollider2D.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "game/view/GameElementViewController.h"

// A tray piece. Its blocks have views of their own under it. While it cannot be picked up it is
// veiled by a blocker in the background colour; while it is selected it draws above the others.
class PieceViewController final : public GameElementViewController,
                                  public ICollideListener,
                                  public IGameSelectedListener,
                                  public IGameSelectedRemovedListener,
                                  public ICollideRemovedListener,
                                  public IThemeListener {
public:
    // The base link; listener of Collide, CollideRemoved, GameSelected, GameSelectedRemoved and
    // of the theme; then the blocker colour.
    void Link(GameEntity& entity, GameContext& context) override;
    // Collider on and sized from the config (with the Collide flag), blocker hidden.
    void OnCollide(GameEntity& entity) override;
    // Sorting order 3.
    void OnSelected(GameEntity& entity) override;
    // Sorting order 0.
    void OnSelectedRemoved(GameEntity& entity) override;
    // Collider off, blocker shown.
    void OnCollideRemoved(GameEntity& entity) override;
    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;
    // Collider off and (1, 1), blocker hidden, the base, then the theme listener removed.
    void OnDestroyed(GameEntity& entity) override;

    // The blocker's colour = the theme's background colour at alpha 0.6.
    void ApplyBlockerColor();

    Engine::SpriteRenderer* blockerSprite() const { return blockerSprite_.Get(); }
    void blockerSprite(Engine::SpriteRenderer* value) { blockerSprite_ = value; }
    Engine::BoxCollider2D* collider() const { return collider_.Get(); }
    void collider(Engine::BoxCollider2D* value) { collider_ = value; }
    Engine::SortingGroup* sortingGroup() const { return sortingGroup_.Get(); }

protected:
    // Takes the sorting group of its own object.
    void Awake() override;

private:
    void ShowBlocker(bool shown);

    Engine::Ref<Engine::SpriteRenderer> blockerSprite_;
    Engine::Ref<Engine::BoxCollider2D> collider_;
    Engine::Ref<Engine::SortingGroup> sortingGroup_;
};
