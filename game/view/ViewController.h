#pragma once

#include "engine/Behaviour.h"
#include "game/view/IView.h"

// The plain view: links its object to the entity and activates it; it follows no component.
class ViewController : public Engine::Behaviour, public IView {
public:
    // Links the object to the entity through the entity link.
    void Link(GameEntity& entity, GameContext& context) override;
    // Activates the object.
    void Show() override;
};
