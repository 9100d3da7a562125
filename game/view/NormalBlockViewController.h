#pragma once

#include "engine/Rendering/SpriteRenderer.h"
#include "game/view/BlockViewController.h"

// A coloured block: painted with the theme's colour at its BlockColor index, settling into a
// board cell with the placed animation and shrinking away when it leaves the board.
class NormalBlockViewController final : public BlockViewController,
                                        public IRemovedFromGridListener,
                                        public IThemeListener {
public:
    // The base link, listener of RemovedFromGrid, the colour, then listener of the theme.
    void Link(GameEntity& entity, GameContext& context) override;
    // The base re-parenting, then the placed animation.
    void OnParentGrid(GameEntity& entity, GameEntityRef value) override;
    void OnRemovedFromGrid(GameEntity& entity) override;
    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;
    void OnDestroyed(GameEntity& entity) override;

    // The sprite's colour = the colour of the current theme's pieceColors entry at the block's
    // BlockColor index; kept when the block has no colour or the theme no such entry.
    void ApplyColor();

    Engine::SpriteRenderer* sprite() const { return sprite_.Get(); }
    void sprite(Engine::SpriteRenderer* value) { sprite_ = value; }

private:
    Engine::Ref<Engine::SpriteRenderer> sprite_;
};
