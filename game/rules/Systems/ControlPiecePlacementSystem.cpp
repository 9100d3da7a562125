/*
 * Decides what happens to a piece that has been let go. Each due request is tested block by block:
 * a raycast at the block's view position must find a tile whose board cell is free. If all blocks
 * pass, a placement command is issued; otherwise the piece is animated back to its tray slot and
 * its scale is restored. The requests are destroyed in a second loop, after all of them have been
 * answered.
 */
#include "game/rules/Systems/ControlPiecePlacementSystem.h"

#include <string>

#include "base/Text.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"
#include "game/rules/InputUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

namespace {

using Corvane::Framework::Services::Audio::IAudioService;

void PlaySound(const char* clip) {
    // Without an audio service the sound is skipped, and the move is not affected.
    if (auto audio = GameServices::Find<IAudioService>()) {
        // A missing clip is logged by the audio service; the move goes on without it.
        (void)audio->PlayEffect(clip, 1.0f, 1.0f);
    }
}

// Whether the tile's board cell holds no block.
bool IsCellFree(GameEntity& tile) {
    if (!tile.hasParentGrid() || !tile.hasGridPosition()) {
        return false;
    }
    // The board is reached through the tile's own parent, so the cell is looked up in the grid
    // that the tile belongs to. A tile without a board, or with a position outside it, counts as
    // not free.
    GameEntity* board = tile.parentGrid().value.Get();
    if (board == nullptr || !board->hasGrid()) {
        return false;
    }
    const auto& cells = board->grid().array;
    const IntVector2& cell = tile.gridPosition().value;
    if (!GridUtils::IsInBounds({cells.width(), cells.height()}, cell)) {
        return false;
    }
    return !cells(cell.x(), cell.y());
}

}  // namespace

ControlPiecePlacementSystem::ControlPiecePlacementSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> ControlPiecePlacementSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::ControlPlacePieceCommand(), GameMatcher::Execute()}));
}

bool ControlPiecePlacementSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void ControlPiecePlacementSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* command : entities) {
        if (Dbg::isLoggable) {
            std::string line = "Running ";
            Base::AppendInt(line, Engine::Time::frameCount());
            Dbg::Log(line, "00BFFF");
        }
        if (!command->hasControlPlacePieceCommand()) {
            continue;
        }
        GameEntity* piece = command->controlPlacePieceCommand().value.Get();
        if (piece == nullptr) {
            continue;  // the piece is gone: nothing to place or to send back
        }
        if (CanPlace(piece)) {
            // Only requests the placement; the board grid is not changed here.
            BoardUtils::AddPlacePieceCommand(*gameContext, piece);
            PlaySound(Constants::Audio::PIECE_PLACED);
        } else {
            ReturnPiece(piece);
            PlaySound(Constants::Audio::PIECE_PLACING_FAILED);
        }
    }
    // Only the commands served here: one made in this frame's input waits for the next pass.
    for (GameEntity* command : entities) {
        if (command->hasControlPlacePieceCommand()) {
            command->Destroy();
        }
    }
}

bool ControlPiecePlacementSystem::CanPlace(GameEntity* piece) {
    if (piece == nullptr || !piece->hasGrid()) {
        return false;
    }
    const auto& cells = piece->grid().array;
    for (int x = 0; x < cells.width(); ++x) {
        for (int y = 0; y < cells.height(); ++y) {
            GameEntity* block = cells(x, y).Get();
            // Empty cells of the piece's grid are passed over, while one block without a free tile
            // refuses the whole piece. A T shape in a 3 by 2 grid has four blocks and two empty
            // cells, so at most four blocks are tested. A grid with no blocks at all passes.
            if (block != nullptr && !IsTileEmpty(*block)) {
                return false;
            }
        }
    }
    return true;
}

bool ControlPiecePlacementSystem::IsTileEmpty(GameEntity& blockEntity) {
    return GetEmptyTile(blockEntity) != nullptr;
}

GameEntity* ControlPiecePlacementSystem::GetEmptyTile(GameEntity& blockEntity) {
    // The test depends on where the block is shown, so a block without a live view finds no tile
    // and its piece is sent back.
    if (!blockEntity.hasView()) {
        return nullptr;
    }
    const Engine::Behaviour* view = blockEntity.view().controller.Get();
    const Engine::Transform* transform = view != nullptr ? view->transform() : nullptr;
    if (transform == nullptr) {
        return nullptr;
    }
    GameEntity* found = nullptr;
    for (GameEntity* hit : InputUtils::GetRaycastEntities(transform->position())) {
        if (hit->isTile() && IsCellFree(*hit)) {
            // The loop does not stop at the first match: if several free tiles are hit, the last
            // one is returned.
            found = hit;
        }
    }
    return found;
}

void ControlPiecePlacementSystem::ReturnPiece(GameContext& gameContext, GameEntity* piece) {
    // A selected piece is left as it is, so no return animation competes with the selection.
    if (piece == nullptr || piece->isSelected()) {
        return;
    }
    GameEntity* tray = gameContext.pieceTrayEntity();
    ConfigEntity* trayConfig = tray != nullptr ? ConfigManager::GetConfigEntity(tray) : nullptr;
    // If the tray, its grid settings or the piece's positions are missing, only the flight is
    // skipped; the scaling below still runs.
    if (tray != nullptr && tray->hasGrid() && trayConfig != nullptr && trayConfig->hasGridConfig() &&
        piece->hasGridPosition() && piece->hasPosition()) {
        const auto& slots = tray->grid().array;
        // The piece's grid position still names its tray slot, and this converts the slot into a
        // position local to the tray.
        const Vector3 target = GridUtils::GetLocalGridPosition(
            {slots.width(), slots.height()}, trayConfig->gridConfig(), piece->gridPosition().value);
        AnimationPoolExtensions::CreateMoveAnimation(piece, piece->position().value, target, 0.2f, 0.0f,
                                                     false, false, nullptr, Easing::Functions::Linear,
                                                     Constants::Animation::DEFAULT_BRANCH);
    }
    if (piece->hasAnimatingEntity()) {
        // Cancels what still runs on it (the pick's scale-up); the fly-back is not attached yet.
        piece->RemoveAnimatingEntity();
        // Cancelling can leave the piece partly scaled, so it is set to full size. This must come
        // before the start scale is read below, so that the shrink begins at 1 and not at a value
        // in between.
        piece->ReplaceScale(Vector3(1.0f, 1.0f, 1.0f));
    }
    const float scale = Constants::Game::PIECE_SCALE;
    const Vector3 start = piece->hasScale() ? piece->scale().value : Vector3(1.0f, 1.0f, 1.0f);
    // The back ease runs slightly past the target scale before it settles on it.
    AnimationPoolExtensions::CreateScaleAnimation(
        piece, start, Vector3(scale, scale, scale), Constants::Animation::RETURN_ANIMATION_DURATION, 0.0f,
        false, false, nullptr, Easing::Functions::BackEaseOut, Constants::Animation::DEFAULT_BRANCH);
    if (piece->hasGrid()) {
        const auto& cells = piece->grid().array;
        for (int x = 0; x < cells.width(); ++x) {
            for (int y = 0; y < cells.height(); ++y) {
                if (GameEntity* block = cells(x, y).Get()) {
                    // The blocks return to their own full size, so the tray size comes from the
                    // piece's scale alone.
                    block->ReplaceScale(Vector3(1.0f, 1.0f, 1.0f));
                }
            }
        }
    }
}
