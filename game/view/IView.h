#pragma once

#include "game/model/Game/GameForward.h"

// The view of a game entity: linked to its entity, then shown.
class IView {
public:
    virtual ~IView() = default;
    virtual void Link(GameEntity& entity, GameContext& context) = 0;
    virtual void Show() = 0;
};
