#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

// Sets the camera's orthographic size from the camera entity's Orthographic whenever the entity
// gets its camera and Orthographic together, or either is replaced: the larger of
// size * multiplier * zoom and size * zoom, so the aspect multiplier only ever widens the view.
class CameraSizeSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit CameraSizeSystem(Contexts& contexts);

    // The size shown for the entity's values (products taken left to right).
    static float OrthographicSize(float size, float zoom, float multiplier);

protected:
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& gameContext;
};
