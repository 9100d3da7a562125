#pragma once

// Helpers of the profile and saved-game tests: a saved game stored before the game boots, and a
// running level built by hand (session, board with blocks, tray with pieces).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/Array2D.h"

namespace PlayerTest {

// Stores "savegame" as the framework's persistence service will find it when the game boots.
inline void StoreSaveBeforeBoot(const std::string& text) {
    Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter adapter(false, "");
    adapter.SetString("savegame", text, true);
}

struct TrayPiece {
    std::string id;
    int rotation = 0;
    // The piece's cells: x, y and colour of each.
    std::vector<std::vector<int>> cells;
};

// A running level in the game context: a session (score and record), a board of the given size
// with blocks, and a 3 x 1 tray whose slots hold the given pieces (nullopt: empty).
struct Level {
    GameEntity* session = nullptr;
    GameEntity* board = nullptr;
    GameEntity* tray = nullptr;
    std::vector<GameEntity*> blocks;
    std::vector<GameEntity*> pieces;
    std::shared_ptr<GameSessionData> record;

    static Level Build(Contexts& contexts, IntVector2 size, const std::vector<PieceConfigBlock>& boardBlocks,
                       const std::vector<std::optional<TrayPiece>>& trayPieces, std::int64_t score) {
        GameContext& game = contexts.game();
        Level level;
        level.record = std::make_shared<GameSessionData>();
        level.record->levelId = "default";
        level.record->gameIndex = 7;
        level.record->movesCount = 12;
        level.session = game.SetGameSession(level.record);
        level.session->AddScore(score);
        level.board = game.CreateEntity();
        level.board->isBoard(true);
        level.board->AddGridSize(size);
        level.board->AddGrid(Array2D<GameEntityRef>(size.x(), size.y()));
        for (const PieceConfigBlock& b : boardBlocks) {
            GameEntity* block = game.CreateEntity();
            block->isBlock(true);
            block->AddId(b.type);
            block->AddGridPosition(b.position);
            block->AddBlockColor(b.color);
            block->AddParentGrid(GameEntityRef(level.board));
            level.blocks.push_back(block);
        }
        level.tray = game.CreateEntity();
        level.tray->isPieceTray(true);
        level.tray->AddGrid(Array2D<GameEntityRef>(3, 1));
        for (std::size_t i = 0; i < trayPieces.size(); ++i) {
            if (!trayPieces[i]) {
                continue;
            }
            GameEntity* piece = game.CreateEntity();
            piece->AddPiece(trayPieces[i]->id);
            piece->AddPieceRotation(trayPieces[i]->rotation);
            int width = 1;
            int height = 1;
            for (const std::vector<int>& c : trayPieces[i]->cells) {
                width = std::max(width, c[0] + 1);
                height = std::max(height, c[1] + 1);
            }
            Array2D<GameEntityRef> cells(width, height);
            for (const std::vector<int>& c : trayPieces[i]->cells) {
                GameEntity* block = game.CreateEntity();
                block->isBlock(true);
                block->AddBlockColor(c[2]);
                block->AddParentGrid(GameEntityRef(piece));
                cells(c[0], c[1]) = GameEntityRef(block);
            }
            piece->AddGrid(std::move(cells));
            level.tray->grid().array(static_cast<int>(i), 0) = GameEntityRef(piece);
            level.pieces.push_back(piece);
        }
        return level;
    }
};

// The player entities that carry SavedLevel.
inline std::vector<PlayerEntity*> SavedLevels(Contexts& contexts) {
    std::vector<PlayerEntity*> out;
    for (PlayerEntity* e : contexts.player().GetEntities(PlayerMatcher::SavedLevel())) {
        out.push_back(e);
    }
    return out;
}

// The player entities that carry PlayerData.
inline int Profiles(Contexts& contexts) {
    return static_cast<int>(contexts.player().GetGroup(PlayerMatcher::PlayerData()).count());
}

// The player entities made from a save or a new game: every one but the listener entities the
// views, the camera and the menus register on (theme and level-score listeners alone).
inline int SaveEntities(Contexts& contexts) {
    int n = 0;
    for (PlayerEntity* e : contexts.player().GetEntities()) {
        // The views' and the menus' listener registrations are no part of a save.
        const int listeners = int(e->hasThemeListener()) + int(e->hasLevelScoresListener());
        if (listeners == 0 || e->componentCount() > listeners) {
            ++n;
        }
    }
    return n;
}

}  // namespace PlayerTest
