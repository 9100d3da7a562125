#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

// Gives every game entity that names a view template a view from the object pool: the object
// goes under "GameContainer", its controller (a plain ViewController when the template has none)
// is the entity's View, is linked to the entity and shown.
class ViewSystem final : public Ecs::ReactiveSystem<GameEntity>, public Ecs::IInitializeSystem {
public:
    // Makes the empty object "GameContainer" that holds every view.
    explicit ViewSystem(Contexts& contexts);

    void Initialize() override {}

    Engine::Transform* viewContainer() const { return _viewContainer.Get(); }

protected:
    // Has Prefab and no View yet.
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    Engine::Ref<Engine::Transform> _viewContainer;
    GameContext& _context;
};
