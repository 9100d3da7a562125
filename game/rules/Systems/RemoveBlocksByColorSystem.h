#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// The rewarded booster: every block of one colour leaves the board at once. The blocks of the tray's
// pieces stay; the removal scores nothing, damages nothing and has no ripple. Each block taken off
// counts in the session's blocksDestroyedWithRV; then the level is saved and "turn_completed" is
// dispatched.
class RemoveBlocksByColorSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit RemoveBlocksByColorSystem(Contexts& contexts);

    // Entities to which RemoveBlocksByColorCommand was added.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // For each command, the board's blocks of its colour that are still on the board (neither
    // removed from the grid nor destroyed) are removed from the grid; a board cell is emptied only
    // while it still holds that block. The command is flagged Destroyed. Then one level save and
    // "turn_completed".
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
