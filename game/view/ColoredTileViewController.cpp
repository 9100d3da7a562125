/*
 * Colours a tile's sprite from the current theme and shows its collide state through the sprite's
 * alpha. Link, the collide handlers and OnDestroyed run the base tile's version first and then add
 * their own part. Listening to the theme lasts from Link to OnDestroyed.
 */
#include "game/view/ColoredTileViewController.h"

#include "game/rules/Services/ThemeData.h"
#include "game/view/SpriteExtensions.h"

void ColoredTileViewController::Link(GameEntity& entity, GameContext& context) {
    TileViewController::Link(entity, context);
    ApplyTint();
    ListenToTheme(static_cast<IThemeListener*>(this));
}

void ColoredTileViewController::ApplyTint() {
    auto theme = CurrentTheme();
    // Without a theme or a sprite the tile keeps the colour it has.
    if (theme && sprite()) {
        sprite()->color(theme->tileColor);
    }
}

void ColoredTileViewController::OnCollide(GameEntity& entity) {
    TileViewController::OnCollide(entity);
    if (sprite()) {
        SpriteExtensions::SetAlpha(*sprite(), 1.0f);
    }
}

void ColoredTileViewController::OnCollideRemoved(GameEntity& entity) {
    TileViewController::OnCollideRemoved(entity);
    if (sprite()) {
        SpriteExtensions::SetAlpha(*sprite(), 0.4f);
    }
}

void ColoredTileViewController::OnTheme(PlayerEntity& /*entity*/, const std::string& /*current*/,
                                        const std::vector<std::string>& /*purchasedThemes*/) {
    ApplyTint();
}

void ColoredTileViewController::OnDestroyed(GameEntity& entity) {
    TileViewController::OnDestroyed(entity);
    // Ends the registration made in Link, using the same interface pointer.
    StopListeningToTheme(static_cast<IThemeListener*>(this));
}
