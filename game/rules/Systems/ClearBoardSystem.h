#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// The rule of the game, run when the blocks of a drop have settled: from every block just placed,
// the group of edge-connected blocks of its colour is found; each group of at least 3 is damaged
// and rippled from that block, and the drop scores the number of groups times the sum of 3n - 6
// over them. A drop with groups plays a "line_cleared" sound and a haptic by its points; every
// drop creates its score change (also of 0) and announces "turn_completed".
class ClearBoardSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit ClearBoardSystem(Contexts& contexts);

    // Takes one health off a Breakable block that has Health; nothing for any other.
    static void DamageBlock(GameEntity* blockEntity);
    // Whether both cells hold blocks of the same colour index.
    [[nodiscard]] static bool IsMatch(const GameEntity* e1, const GameEntity* e2);

    // Entities with both PlaceBlocksCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
