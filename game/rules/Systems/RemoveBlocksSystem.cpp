/*
 * Turns due removal commands into the RemovedFromGrid flag on their blocks and counts them in the
 * session's record. A command is due once it carries Execute beside RemoveBlockCommand, and it is
 * destroyed whatever state its block is in. The board's grid cells are not touched here.
 */
#include "game/rules/Systems/RemoveBlocksSystem.h"

#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"

RemoveBlocksSystem::RemoveBlocksSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> RemoveBlocksSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::RemoveBlockCommand(), GameMatcher::Execute()}));
}

bool RemoveBlocksSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void RemoveBlocksSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* session = gameContext->gameSessionEntity();
    GameSessionData* data = session != nullptr ? session->gameSession().data.get() : nullptr;
    for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
        GameEntity* command = *it;
        if (!command->hasRemoveBlockCommand()) {
            continue;
        }
        GameEntity* block = command->removeBlockCommand().entity.Get();
        // Two commands for one block count it once: the first sets the flag and raises
        // blocksDestroyed from 4 to 5, the second finds the flag and leaves 5.
        if (block != nullptr && !block->isRemovedFromGrid() && !block->isDestroyed()) {
            block->isRemovedFromGrid(true);
            if (data != nullptr) {
                ++data->blocksDestroyed;
            }
        }
        command->Destroy();
    }
}
