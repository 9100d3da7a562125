/*
 * Serves a pass of placement commands in three stages: the pieces are placed, the tutorial hears
 * of the move, and the commands are destroyed. PlacePiece first pairs each block with a tile and
 * only then lets PlaceBlock change the grids, so a piece is never left half on the board. The
 * blocks of the whole pass gather in one list, from which each piece hands its own tail to the
 * clearing command. The move and block counters live in the session's data record and are left
 * alone when there is none.
 */
#include "game/rules/Systems/PiecePlacementSystem.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/ControlPiecePlacementSystem.h"

namespace {

constexpr const char* kTutorialEvent = "tutorial_1";

// The block's cell in its parent's grid (piece or board), emptied while it holds the block.
void LeaveParentCell(GameEntity& block) {
    // A block without a parent grid or a grid position has no cell to leave.
    if (!block.hasParentGrid() || !block.hasGridPosition()) {
        return;
    }
    GameEntity* parent = block.parentGrid().value.Get();
    if (parent == nullptr || !parent->hasGrid()) {
        return;
    }
    auto& cells = parent->grid().array;
    const IntVector2& cell = block.gridPosition().value;
    // Bounds are tested before the cell is read, and the cell is emptied only while it still
    // points to this block, so another block that has taken it over stays.
    if (GridUtils::IsInBounds({cells.width(), cells.height()}, cell) &&
        cells(cell.x(), cell.y()).Get() == &block) {
        cells(cell.x(), cell.y()) = nullptr;
    }
}

// Null when no session entity exists or its record is empty; callers test the result before they
// count.
GameSessionData* SessionData(GameContext& game) {
    GameEntity* session = game.gameSessionEntity();
    return session != nullptr ? session->gameSession().data.get() : nullptr;
}

}  // namespace

PiecePlacementSystem::PiecePlacementSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())),
      gameContext(&contexts.game()),
      configContext(&contexts.config()) {}

std::unique_ptr<Ecs::Collector> PiecePlacementSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::PlacePieceCommand(), GameMatcher::Execute()}));
}

bool PiecePlacementSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void PiecePlacementSystem::Execute(const std::vector<GameEntity*>& entities) {
    // One list for the whole pass: the clearing sees the blocks of every piece placed now.
    std::vector<GameEntityRef> placedBlocks;
    bool placedAny = false;
    for (GameEntity* command : entities) {
        if (Dbg::isLoggable) {
            std::string line = "Running ";
            Base::AppendInt(line, Engine::Time::frameCount());
            Dbg::Log(line, "00BFFF");
        }
        // Filter lets every entity through, so one that lost its command after it was collected is
        // passed over here and again when the commands are destroyed.
        if (!command->hasPlacePieceCommand()) {
            continue;
        }
        // Marks where this piece's blocks will start: when an earlier piece of the pass left 4
        // blocks in the list, this is 4 and the range copied below begins at index 4.
        const std::size_t before = placedBlocks.size();
        // A refused piece has appended nothing to the list, so it schedules no clearing and counts
        // no move.
        if (!PlacePiece(command->placePieceCommand().value.Get(), placedBlocks)) {
            continue;
        }
        placedAny = true;
        // The pending clearing gets this piece's blocks once, behind those placed before them.
        BoardUtils::AddPlaceBlocksCommand(
            *gameContext,
            std::vector<GameEntityRef>(placedBlocks.begin() + static_cast<std::ptrdiff_t>(before),
                                       placedBlocks.end()),
            Constants::Animation::PLACED_DURATION);
        // Counted per piece, not per pass: two pieces placed in one pass add 2.
        if (GameSessionData* data = SessionData(*gameContext)) {
            ++data->movesCount;
        }
    }
    GameSessionData* data = SessionData(*gameContext);
    // A pass that placed nothing made no move: the tutorial hears only of moves.
    if (placedAny && data != nullptr && gameContext->isTutorialEnabled()) {
        // The count already includes this pass, so the first piece of a session reads as 1 here,
        // not 0.
        if (data->movesCount == 1) {
            if (auto tutorial = GameServices::Find<ITutorialService>()) {
                // The tutorial service logs a step it cannot show; the game goes on either way.
                (void)tutorial->TriggerNextStep();
            }
        }
        // The step is the move count as text: the third move sends "3".
        if (data->movesCount > 1) {
            std::string step;
            Base::AppendInt(step, data->movesCount);
            AnalyticsGameUtils::SendTutorialEvent(kTutorialEvent, step);
        }
    }
    // Refused commands go as well, so a piece that flew back needs a new command to be tried
    // again.
    for (GameEntity* command : entities) {
        if (command->hasPlacePieceCommand()) {
            command->Destroy();
        }
    }
}

bool PiecePlacementSystem::PlacePiece(GameEntity* pieceEntity, std::vector<GameEntityRef>& placedBlocks) {
    if (pieceEntity == nullptr || !pieceEntity->hasGrid()) {
        return false;
    }
    // Every block needs a free tile of its own before any of them moves.
    std::vector<std::pair<GameEntity*, GameEntity*>> moves;
    {
        const auto& cells = pieceEntity->grid().array;
        for (int x = 0; x < cells.width(); ++x) {
            for (int y = 0; y < cells.height(); ++y) {
                GameEntity* block = cells(x, y).Get();
                if (block == nullptr) {
                    continue;
                }
                GameEntity* tile = ControlPiecePlacementSystem::GetEmptyTile(*block);
                // No cell is filled during this walk, so two blocks of the piece could find the
                // same tile free; a tile already claimed in the list therefore counts as taken.
                const bool taken = std::any_of(moves.begin(), moves.end(),
                                               [tile](const auto& move) { return move.second == tile; });
                if (tile == nullptr || taken) {
                    // Leaving here is harmless to the grids because the moves so far are only
                    // planned, not carried out.
                    ControlPiecePlacementSystem::ReturnPiece(*gameContext, pieceEntity);
                    return false;
                }
                moves.emplace_back(block, tile);
            }
        }
    }
    // The list keeps the walk order, and placedBlocks takes it over.
    for (const auto& [block, tile] : moves) {
        placedBlocks.emplace_back(block);
        PlaceBlock(*block, *tile);
    }
    // Zero for a piece whose grid holds no blocks; it still counts as placed and scores 0.
    const int count = static_cast<int>(moves.size());

    // The slot is emptied only while it holds this very piece, so a piece that has since been put
    // there is kept.
    if (GameEntity* tray = gameContext->pieceTrayEntity();
        tray != nullptr && tray->hasGrid() && pieceEntity->hasGridPosition()) {
        auto& slots = tray->grid().array;
        const IntVector2& slot = pieceEntity->gridPosition().value;
        if (GridUtils::IsInBounds({slots.width(), slots.height()}, slot) &&
            slots(slot.x(), slot.y()).Get() == pieceEntity) {
            slots(slot.x(), slot.y()) = nullptr;
        }
    }
    pieceEntity->isDestroyed(true);

    // With a block score of 10, a piece of 4 blocks creates a change of 40; without a score
    // configuration the command is still created, with 0.
    const int blockScore = configContext->hasScoreConfig() ? configContext->scoreConfig().blockScoreValue : 0;
    gameContext->CreateEntity()->AddChangeScoreCommand(count * blockScore);
    return true;
}

void PiecePlacementSystem::PlaceBlock(GameEntity& blockEntity, GameEntity& tile) {
    // The tile must have a Position, a GridPosition and a live parent with a grid, since none of
    // these is tested here.
    GameEntity* board = tile.parentGrid().value.Get();
    const IntVector2 cell = tile.gridPosition().value;
    // Has to come before the replacements below: the old cell is found through the block's present
    // ParentGrid and GridPosition, and once these name the board the piece's grid would keep
    // pointing to the block.
    LeaveParentCell(blockEntity);
    blockEntity.ReplacePosition(tile.position().value);
    blockEntity.ReplaceGridPosition(cell);
    blockEntity.ReplaceParentGrid(board);
    board->grid().array(cell.x(), cell.y()) = &blockEntity;
    // Counts single blocks, while movesCount in Execute counts whole pieces.
    if (GameSessionData* data = SessionData(*gameContext)) {
        ++data->blocksPlaced;
    }
}
