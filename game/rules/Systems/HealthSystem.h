#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// Takes the damaged blocks without health left off the board: each leaves its cell at once and
// is removed later by its own command, 0.05 s per cell of Manhattan distance from the placed block
// whose group reached it, so that a group vanishes in a ripple.
class HealthSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit HealthSystem(Contexts& contexts);

    // Empties the block's cell and schedules its removal with its ripple delay; nothing for a
    // block with health above 0 or without a GridPosition (it stays and keeps its DamagedPosition),
    // nor for one already RemovedFromGrid or Destroyed.
    void RemoveBlockFromGrid(GameEntity* blockEntity);

    // Entities with both DamageBlocksCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // Each distinct block of each command, first occurrences in order; then the commands go.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
