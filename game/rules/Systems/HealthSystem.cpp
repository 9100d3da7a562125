/*
 * Takes blocks without health off their grid and schedules their removal. Execute runs each
 * distinct block of a due damage command through RemoveBlockFromGrid, which empties the cell now
 * but leaves the block itself to a delayed remove command. Logic that reads the grid thus sees the
 * cell free while the block is still waiting to go.
 */
#include "game/rules/Systems/HealthSystem.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"

HealthSystem::HealthSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> HealthSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::DamageBlocksCommand(), GameMatcher::Execute()}));
}

bool HealthSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void HealthSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* command : entities) {
        if (!command->hasDamageBlocksCommand()) {
            continue;
        }
        // A copy, so the loop does not depend on the command's component staying unchanged while
        // blocks are handled.
        const std::vector<GameEntityRef> list = command->damageBlocksCommand().list;
        if (Dbg::isLoggable) {
            std::string line = "Running ";
            Base::AppendInt(line, Engine::Time::frameCount());
            line += " Damaged blocks count: ";
            Base::AppendUInt(line, list.size());
            Dbg::Log(line, "00BFFF");
        }
        std::vector<const GameEntity*> seen;
        seen.reserve(list.size());
        for (const GameEntityRef& ref : list) {
            GameEntity* block = ref.Get();
            // Repeats are skipped because the first visit uses up DamagedPosition, from which the
            // delay is worked out.
            if (block == nullptr || std::find(seen.begin(), seen.end(), block) != seen.end()) {
                continue;
            }
            seen.push_back(block);
            RemoveBlockFromGrid(block);
        }
    }
    // The commands go in a second pass, once the blocks of the whole batch are handled.
    for (GameEntity* command : entities) {
        if (command->hasDamageBlocksCommand()) {
            command->Destroy();
        }
    }
}

void HealthSystem::RemoveBlockFromGrid(GameEntity* blockEntity) {
    // A block with no Health component counts as having none left and is removed.
    if (blockEntity == nullptr || (blockEntity->hasHealth() && blockEntity->health().value > 0) ||
        !blockEntity->hasGridPosition()) {
        return;
    }
    // Already on its way out (the colour removal took it since the clearing).
    if (blockEntity->isRemovedFromGrid() || blockEntity->isDestroyed()) {
        return;
    }
    const IntVector2 cell = blockEntity->gridPosition().value;
    if (blockEntity->hasParentGrid()) {
        if (GameEntity* parent = blockEntity->parentGrid().value.Get();
            parent != nullptr && parent->hasGrid()) {
            // The block's own GridPosition can be out of date, so both the bounds and the occupant
            // are checked before the cell is emptied; another block found there stays.
            auto& cells = parent->grid().array;
            // Only while the cell still holds this block.
            if (GridUtils::IsInBounds({cells.width(), cells.height()}, cell) &&
                cells(cell.x(), cell.y()).Get() == blockEntity) {
                cells(cell.x(), cell.y()) = nullptr;
            }
        }
    }
    // A block without a DamagedPosition is removed with no delay.
    float delay = 0.0f;
    if (blockEntity->hasDamagedPosition()) {
        const IntVector2 origin = blockEntity->damagedPosition().value;
        // For a block at (4, 1) and an origin at (2, 2) this is 2 + 1 = 3 cells, so 0.15 s at 0.05
        // s a cell.
        const int distance = std::abs(cell.x() - origin.x()) + std::abs(cell.y() - origin.y());
        delay = static_cast<float>(distance) * Constants::Animation::SQUARE_DELAY;
        blockEntity->RemoveDamagedPosition();
    }
    BoardUtils::AddRemoveBlockCommand(*gameContext, blockEntity, delay);
}
