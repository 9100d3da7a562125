/*
 * Keeps a saved-level entity in step with the running game. On a save command, an ended session
 * destroys the saved levels, while a running one is written out by SaveCurrentLevel. That method
 * reuses an existing saved-level entity or creates one, then rewrites its score, board blocks and
 * tray pieces in place.
 */
#include "game/rules/Systems/Player/SaveLevelSystem.h"

#include <optional>

#include "engine/Debug.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Systems/Player/CommandEntities.h"

SaveLevelSystem::SaveLevelSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<PlayerEntity>(contexts.player().CreateCollector(PlayerMatcher::SaveLevelCommand())),
      contexts_(&contexts) {}

bool SaveLevelSystem::Filter(PlayerEntity& entity) {
    return entity.isSaveLevelCommand();
}

void SaveLevelSystem::Execute(const std::vector<PlayerEntity*>& entities) {
    GameContext& game = contexts_->game();
    // Without a session nothing is saved or removed, but the commands are still destroyed.
    if (game.hasGameSession()) {
        const std::shared_ptr<GameSessionData>& session = game.gameSession().data;
        // An ended game is not to be resumed, so every saved level goes, not just one.
        if (session && session->isGameEnded) {
            for (PlayerEntity* saved : contexts_->player().GetEntities(PlayerMatcher::SavedLevel())) {
                saved->Destroy();
            }
        } else {
            SaveCurrentLevel(*contexts_);
        }
    }
    CommandEntities::DestroyLastFirst(entities);
}

void SaveLevelSystem::SaveCurrentLevel(Contexts& contexts) {
    GameContext& game = contexts.game();
    PlayerContext& player = contexts.player();
    GameEntity* session = game.gameSessionEntity();
    GameEntity* board = game.boardEntity();
    GameEntity* tray = game.pieceTrayEntity();
    // Tested before anything is written, so a save that cannot be made leaves the earlier one as
    // it was.
    if (!session || !board || !tray || !tray->hasGrid()) {
        Engine::Debug::LogWarning("No running level to save (session, board or tray missing)");
        return;
    }
    const Array2D<GameEntityRef>& trayGrid = tray->grid().array;

    PlayerEntity* saved = nullptr;
    // Picks the oldest when there are several, whatever order they are listed in: of the creation
    // indices 7 and 4, the entity with 4 is used.
    for (PlayerEntity* entity : player.GetEntities(PlayerMatcher::SavedLevel())) {
        if (!saved || entity->creationIndex() < saved->creationIndex()) {
            saved = entity;
        }
    }
    // All four components are added at once because the code below reads PieceConfig, Score and
    // PredefinedTray without asking whether they exist.
    if (!saved) {
        saved = player.CreateEntity();
        saved->AddSavedLevel(session->gameSession().data);
        saved->AddPieceConfig({}, board->hasGridSize() ? board->gridSize().value : IntVector2{});
        saved->AddPredefinedTray(
            std::vector<std::optional<PieceBlock>>(static_cast<std::size_t>(trayGrid.width())));
        saved->AddScore(0);
    }

    // A reference into the component: without the clearing, each save would add the board's blocks
    // behind those of the last one.
    std::vector<PieceConfigBlock>& blocks = saved->pieceConfig().blocks;
    blocks.clear();
    saved->score().value = session->hasScore() ? session->score().value : 0;
    for (GameEntity* block : game.GetEntities(GameMatcher::Block())) {
        // Blocks on their way out are left out, and so are those whose parent is not the board,
        // such as the blocks of tray pieces, whose colours are stored with the piece below.
        if (block->isRemovedFromGrid() || block->isDestroyed() || !block->hasParentGrid() ||
            block->parentGrid().value.Get() != board) {
            continue;
        }
        blocks.push_back(
            PieceConfigBlock{block->hasId() ? block->id().value : std::string(),
                             block->hasGridPosition() ? block->gridPosition().value : IntVector2{},
                             block->hasBlockColor() ? block->blockColor().index : 0});
    }

    std::vector<std::optional<PieceBlock>>& pieces = saved->predefinedTray().pieces;
    // A reused entity may have been made for a tray of another width; the list follows the present
    // one, with one entry per column.
    pieces.resize(static_cast<std::size_t>(trayGrid.width()));
    for (int i = 0; i < trayGrid.width(); ++i) {
        // Only row 0 of the tray is read; a tray without rows saves every slot as empty.
        GameEntity* piece = trayGrid.height() > 0 ? trayGrid(i, 0).Get() : nullptr;
        std::optional<PieceBlock>& slot = pieces[static_cast<std::size_t>(i)];
        if (!piece) {
            // Clears what an earlier save left in this slot.
            slot.reset();
            continue;
        }
        PieceBlock stored;
        stored.id = piece->hasPiece() ? piece->piece().pieceId : std::string();
        stored.rotation = piece->hasPieceRotation() ? piece->pieceRotation().value : 0;
        if (piece->hasGrid()) {
            const Array2D<GameEntityRef>& cells = piece->grid().array;
            for (int x = 0; x < cells.width(); ++x) {
                for (int y = 0; y < cells.height(); ++y) {
                    if (GameEntity* cell = cells(x, y).Get()) {
                        // Empty cells add nothing, so the colours are told apart by walk order
                        // alone (x outer, y inner): blocks at (0,0), (1,0) and (1,1) give three
                        // entries in that order.
                        stored.colors.push_back(cell->hasBlockColor() ? cell->blockColor().index : 0);
                    }
                }
            }
        }
        slot = std::move(stored);
    }
}
