/*
 * Paints a block in its theme colour and starts its board animations. Link and OnTheme both lead
 * to ApplyColor, which reads the entity and the theme afresh, so no colour is stored here. Grid
 * events go on to BoardAnimationUtils.
 */
#include "game/view/NormalBlockViewController.h"

#include "game/model/Game/GameEntity.h"
#include "game/rules/Services/ThemeData.h"
#include "game/rules/Systems/Animation/BoardAnimationUtils.h"

void NormalBlockViewController::Link(GameEntity& entity, GameContext& context) {
    BlockViewController::Link(entity, context);
    entity.AddRemovedFromGridListener(static_cast<IRemovedFromGridListener*>(this));
    Joined(static_cast<IRemovedFromGridListener*>(this), entity.removedFromGridListener().value);
    ApplyColor();
    ListenToTheme(static_cast<IThemeListener*>(this));
}

void NormalBlockViewController::ApplyColor() {
    GameEntity* entity = gameEntity();
    auto theme = CurrentTheme();
    if (!entity || !theme || !sprite() || !entity->hasBlockColor()) {
        return;
    }
    const int index = entity->blockColor().index;
    // With 8 piece colours, indexes 0 to 7 pass, while -1 and 8 leave the sprite as it is.
    if (index < 0 || index >= static_cast<int>(theme->pieceColors.size())) {
        return;
    }
    sprite()->color(theme->pieceColors[static_cast<std::size_t>(index)].color);
}

// The animation starts after the base has moved the block under the grid's view, and also when the
// base found no view to move it to.
void NormalBlockViewController::OnParentGrid(GameEntity& entity, GameEntityRef value) {
    BlockViewController::OnParentGrid(entity, value);
    BoardAnimationUtils::PlacedAnimation(entity);
}

void NormalBlockViewController::OnRemovedFromGrid(GameEntity& entity) {
    BoardAnimationUtils::DestroyedAnimation(entity);
}

void NormalBlockViewController::OnTheme(PlayerEntity& /*entity*/, const std::string& /*current*/,
                                        const std::vector<std::string>& /*purchasedThemes*/) {
    ApplyColor();
}

void NormalBlockViewController::OnDestroyed(GameEntity& entity) {
    BlockViewController::OnDestroyed(entity);
    // The theme entity is separate from the block's, so its list would keep calling a pooled
    // controller. This still works after the base has unlinked the object, because the joined
    // entity is kept in the controller.
    StopListeningToTheme(static_cast<IThemeListener*>(this));
}
