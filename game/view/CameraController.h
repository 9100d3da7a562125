#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Game/GameListeners.h"
#include "game/model/Player/PlayerForward.h"
#include "game/model/Player/PlayerListeners.h"

// On the main camera: moves the camera with the position of the camera entity and paints its
// background with the current theme's background colour whenever the theme changes.
class CameraController final : public Engine::Behaviour, public IPositionListener, public IThemeListener {
public:
    // Listens to the entity's position and, on a new entity of the player context, to every theme
    // change; then paints the background. Called once, before the entity has its position.
    void Init(GameEntity& entity);
    // With a current theme, the camera's background takes the theme's background colour;
    // otherwise it keeps what it has.
    void UpdateTheme();

    void OnPosition(GameEntity& entity, Vector3 value) override;
    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

protected:
    // The data model holds plain pointers to its listeners: a camera that goes takes itself out of
    // the lists it joined, so that later events do not reach a destroyed object.
    void OnDestroy() override;

private:
    // The two lists it joined, held weakly: they go with their entities and contexts.
    std::weak_ptr<std::vector<IPositionListener*>> positionListeners_;
    std::weak_ptr<std::vector<IThemeListener*>> themeListeners_;
};
