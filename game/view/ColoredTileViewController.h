#pragma once

#include "engine/Rendering/SpriteRenderer.h"
#include "game/view/TileViewController.h"

// A tile tinted with the theme's tile colour and dimmed to alpha 0.4 while it is no drop target.
class ColoredTileViewController final : public TileViewController, public IThemeListener {
public:
    // The tile's link, the tint, then listener of the theme.
    void Link(GameEntity& entity, GameContext& context) override;
    void OnCollide(GameEntity& entity) override;
    void OnCollideRemoved(GameEntity& entity) override;
    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;
    void OnDestroyed(GameEntity& entity) override;

    // The sprite's colour = the current theme's tile colour, alpha included.
    void ApplyTint();

    Engine::SpriteRenderer* sprite() const { return sprite_.Get(); }
    void sprite(Engine::SpriteRenderer* value) { sprite_ = value; }

private:
    Engine::Ref<Engine::SpriteRenderer> sprite_;
};
