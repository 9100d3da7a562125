/*
 * Steers the tutorial by switching the Collide flag of tray pieces and board tiles. The session's
 * movesCount drives it: it is the tray slot whose piece may be picked next and, once it reaches
 * the tray's width, the sign to finish. While a piece is selected, its allowed cells are worked
 * out from the configuration and the other tiles are switched off, which isTilesDisabled_
 * remembers across frames. Initialize has to run first, because without the group a held piece
 * goes unnoticed.
 */
#include "game/rules/Systems/TutorialSystem.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/Text.h"
#include "engine/Debug.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/PlayerUtils.h"

namespace {

constexpr const char* kTutorialConfigId = "tutorial";

}  // namespace

TutorialSystem::TutorialSystem(Contexts& contexts) : gameContext(&contexts.game()) {}

void TutorialSystem::Initialize() {
    selectedGroup = &gameContext->GetGroup(GameMatcher::Selected()).group();
    tutorialCfg = ConfigEntityRef(ConfigManager::GetConfigEntity(kTutorialConfigId));
}

void TutorialSystem::Execute() {
    if (!gameContext->isTutorialEnabled()) {
        return;
    }
    GameEntity* session = gameContext->gameSessionEntity();
    GameEntity* tray = gameContext->pieceTrayEntity();
    if (session == nullptr || !session->gameSession().data || tray == nullptr || !tray->hasGrid()) {
        return;
    }
    const int movesCount = session->gameSession().data->movesCount;
    const Array2D<GameEntityRef>& slots = tray->grid().array;
    const int n = slots.width();
    // With a tray 3 wide, counts 0 to 2 each name a slot and 3 completes the tutorial. Clearing
    // TutorialEnabled makes the following frames return at the top, so completion is recorded
    // once.
    if (movesCount >= n) {
        gameContext->isTutorialEnabled(false);
        PlayerUtils::SetTutorialCompleted(true);
        return;
    }

    if (selectedGroup != nullptr && selectedGroup->count() > 0) {
        auto* piece = static_cast<GameEntity*>(selectedGroup->At(0));
        const std::vector<IntVector2> positions = GetTilePositions(*piece);
        // The flag is set just below, so the error is logged in the first frame of a hold and not
        // again in each frame the piece stays selected.
        if (positions.empty() && !isTilesDisabled_) {
            // Every tile goes off: the piece cannot be placed until the configuration names its cells.
            std::string line = "The tutorial prescribes no cells for the piece of tray slot ";
            Base::AppendInt(line, piece->hasGridPosition() ? piece->gridPosition().value.x() : -1);
            Engine::Debug::LogError(line);
        }
        DisableOtherTiles(positions);
        isTilesDisabled_ = true;
    } else if (isTilesDisabled_) {
        EnableAllTiles();
        isTilesDisabled_ = false;
    }

    // The loop below reads row 0, which a tray of height 0 does not have.
    if (slots.height() < 1) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (GameEntity* piece = slots(i, 0).Get()) {
            // With movesCount 1, the piece in slot 1 gets the flag and those in slots 0 and 2 lose
            // it.
            piece->canCollide(i == movesCount);
        }
    }
}

std::vector<IntVector2> TutorialSystem::GetTilePositions(GameEntity& pieceEntity) const {
    std::vector<IntVector2> positions;
    const ConfigEntity* config = tutorialCfg.Get();
    // Each missing precondition ends in an empty list, which DisableOtherTiles takes as no allowed
    // cell.
    if (config == nullptr || !config->hasTutorialConfig() || !pieceEntity.hasGridPosition() ||
        !pieceEntity.hasGrid()) {
        return positions;
    }
    const std::vector<IntVector2>& anchors = config->tutorialConfig().piecePositions;
    const int slot = pieceEntity.gridPosition().value.x();
    if (slot < 0 || static_cast<std::size_t>(slot) >= anchors.size()) {
        return positions;
    }
    const IntVector2 anchor = anchors[static_cast<std::size_t>(slot)];
    const Array2D<GameEntityRef>& cells = pieceEntity.grid().array;
    for (int x = 0; x < cells.width(); ++x) {
        for (int y = 0; y < cells.height(); ++y) {
            const GameEntity* block = cells(x, y).Get();
            if (block != nullptr && block->hasGridPosition()) {
                // The cell comes from the block's own GridPosition, not from x and y: anchor (3,
                // 4) and a block at (1, 0) give board cell (4, 4). Empty cells of the piece add
                // nothing.
                positions.push_back(anchor + block->gridPosition().value);
            }
        }
    }
    return positions;
}

void TutorialSystem::DisableOtherTiles(const std::vector<IntVector2>& positions) {
    GameEntity* board = gameContext->boardEntity();
    if (board == nullptr || !board->hasBePlaced()) {
        return;
    }
    const Array2D<GameEntityRef>& tiles = board->bePlaced().tiles;
    for (int x = 0; x < tiles.width(); ++x) {
        for (int y = 0; y < tiles.height(); ++y) {
            GameEntity* tile = tiles(x, y).Get();
            // Only takes Collide away. A tile at a listed cell keeps the state it has, and
            // EnableAllTiles is what gives the flag back.
            if (tile != nullptr &&
                std::find(positions.begin(), positions.end(), IntVector2(x, y)) == positions.end()) {
                tile->canCollide(false);
            }
        }
    }
}

void TutorialSystem::EnableAllTiles() {
    GameEntity* board = gameContext->boardEntity();
    if (board == nullptr || !board->hasBePlaced()) {
        return;
    }
    const Array2D<GameEntityRef>& tiles = board->bePlaced().tiles;
    for (int x = 0; x < tiles.width(); ++x) {
        for (int y = 0; y < tiles.height(); ++y) {
            if (GameEntity* tile = tiles(x, y).Get()) {
                tile->canCollide(true);
            }
        }
    }
}
