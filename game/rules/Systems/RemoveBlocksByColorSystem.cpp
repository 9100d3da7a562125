/*
 * Takes the blocks of each command's colour off the board, then asks for a level save and
 * announces the completed turn. The blocks come from a colour lookup over the whole game context,
 * so each one is checked for belonging to the board. Board and session are read once per batch:
 * without a board nothing is removed and without session data nothing is counted, yet the commands
 * are still flagged and the save and the event still follow.
 */
#include "game/rules/Systems/RemoveBlocksByColorSystem.h"

#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/model/ContextsExtensions.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/BoardUtils.h"

namespace {

constexpr const char* kTurnCompleted = "turn_completed";

}  // namespace

RemoveBlocksByColorSystem::RemoveBlocksByColorSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> RemoveBlocksByColorSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(GameMatcher::RemoveBlocksByColorCommand());
}

bool RemoveBlocksByColorSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void RemoveBlocksByColorSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* board = gameContext->boardEntity();
    GameEntity* session = gameContext->gameSessionEntity();
    GameSessionData* data = session != nullptr ? session->gameSession().data.get() : nullptr;
    for (GameEntity* command : entities) {
        if (command->hasRemoveBlocksByColorCommand() && board != nullptr && board->hasGrid()) {
            const int colorIndex = command->removeBlocksByColorCommand().colorIndex;
            Array2D<GameEntityRef>& grid = board->grid().array;
            for (GameEntity* block :
                 ContextsExtensions::GetEntitiesWithBlockColor(*gameContext, colorIndex)) {
                if (!block->hasParentGrid() || !(block->parentGrid().value == board)) {
                    continue;  // a block of a tray piece, or one that left the board
                }
                // A block that is already leaving (a clearing's removal or an earlier booster) is
                // not taken twice; its old cell may already hold a newly placed block.
                if (block->isRemovedFromGrid() || block->isDestroyed()) {
                    continue;
                }
                if (block->hasGridPosition()) {
                    const IntVector2& cell = block->gridPosition().value;
                    // The range is tested before the grid is indexed: on a grid 8 wide, cell (8,
                    // 0) is refused without a lookup.
                    if (cell.x() >= 0 && cell.y() >= 0 && cell.x() < grid.width() &&
                        cell.y() < grid.height() && grid(cell.x(), cell.y()) == block) {
                        grid(cell.x(), cell.y()) = nullptr;
                    }
                }
                // The skip above tests this same flag, so a second command of the same colour in
                // the batch finds these blocks already taken and does not count them again.
                block->isRemovedFromGrid(true);
                if (data != nullptr) {
                    ++data->blocksDestroyedWithRV;
                }
            }
        }
        command->isDestroyed(true);
    }
    // Placed after the loop so that several commands in one batch lead to one save request and one
    // event, both made when the grid cells are already emptied.
    BoardUtils::CreateSaveLevelCommand();
    Corvane::Framework::Core::EventSystem::EventDispatcher::DispatchEvent(
        kTurnCompleted, Corvane::Framework::Core::EventSystem::EventPayload{});
}
