/*
 * Shows whether a tray piece can be picked up and whether it is selected. The Collide flag drives
 * the collider and the blocker in opposite directions, and selection changes only the sorting
 * order. The blocker's colour is set at Link and again on theme changes, apart from whether it is
 * shown.
 */
#include "game/view/PieceViewController.h"

#include "engine/GameObject.h"
#include "game/model/Game/GameEntity.h"
#include "game/rules/Services/ThemeData.h"
#include "game/view/SpriteExtensions.h"
#include "game/view/TileViewController.h"

void PieceViewController::Awake() {
    sortingGroup_ = GetComponent<Engine::SortingGroup>();
}

void PieceViewController::Link(GameEntity& entity, GameContext& context) {
    GameElementViewController::Link(entity, context);
    entity.AddCollideListener(static_cast<ICollideListener*>(this));
    Joined(static_cast<ICollideListener*>(this), entity.collideListener().value);
    entity.AddCollideRemovedListener(static_cast<ICollideRemovedListener*>(this));
    Joined(static_cast<ICollideRemovedListener*>(this), entity.collideRemovedListener().value);
    entity.AddGameSelectedListener(static_cast<IGameSelectedListener*>(this));
    Joined(static_cast<IGameSelectedListener*>(this), entity.gameSelectedListener().value);
    entity.AddGameSelectedRemovedListener(static_cast<IGameSelectedRemovedListener*>(this));
    Joined(static_cast<IGameSelectedRemovedListener*>(this), entity.gameSelectedRemovedListener().value);
    ListenToTheme(static_cast<IThemeListener*>(this));
    ApplyBlockerColor();
}

void PieceViewController::ApplyBlockerColor() {
    auto theme = CurrentTheme();
    if (theme && blockerSprite()) {
        blockerSprite()->color(theme->backgroundColor);
        // The alpha comes after the colour, because assigning the theme's colour replaces all four
        // channels and would undo the 0.6.
        SpriteExtensions::SetAlpha(*blockerSprite(), 0.6f);
    }
}

void PieceViewController::ShowBlocker(bool shown) {
    if (auto* blocker = blockerSprite()) {
        // Switches the blocker's whole object rather than its renderer, so its colour can still be
        // updated while it is hidden.
        blocker->gameObject()->SetActive(shown);
    }
}

void PieceViewController::OnCollide(GameEntity& entity) {
    ShowBlocker(false);
    EnableCollider(collider(), entity);
}

void PieceViewController::OnCollideRemoved(GameEntity& /*entity*/) {
    if (auto* c = collider()) {
        c->enabled(false);
    }
    ShowBlocker(true);
}

void PieceViewController::OnSelected(GameEntity& /*entity*/) {
    // The group may be missing, as Awake takes whatever GetComponent finds; selection then has no
    // visible effect here.
    if (auto* group = sortingGroup()) {
        group->sortingOrder(3);
    }
}

void PieceViewController::OnSelectedRemoved(GameEntity& /*entity*/) {
    if (auto* group = sortingGroup()) {
        group->sortingOrder(0);
    }
}

void PieceViewController::OnTheme(PlayerEntity& /*entity*/, const std::string& /*current*/,
                                  const std::vector<std::string>& /*purchasedThemes*/) {
    ApplyBlockerColor();
}

void PieceViewController::OnDestroyed(GameEntity& entity) {
    // Collider and blocker are put back before the base returns the object to the pool, so the
    // next piece to use this copy does not inherit a live collider or a veil. The theme is left
    // separately because joined_ does not cover it.
    ResetCollider(collider());
    ShowBlocker(false);
    GameElementViewController::OnDestroyed(entity);
    StopListeningToTheme(static_cast<IThemeListener*>(this));
}
