#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// Performs each block removal when its ripple delay has run out: the block is flagged
// RemovedFromGrid (its view shrinks it away and the entity goes with that animation) and counted.
class RemoveBlocksSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit RemoveBlocksSystem(Contexts& contexts);

    // Entities with both RemoveBlockCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // From the last collected command to the first; each command is destroyed. A block that is
    // gone or already RemovedFromGrid is not counted again.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
