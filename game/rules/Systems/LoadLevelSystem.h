#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"
#include "game/model/Records/PieceBlock.h"
#include "game/model/Shared/SharedComponents.h"

class GameContext;
class GameEntity;
class PlayerContext;

// Turns a LoadLevelCommand into a running game: the level's configuration is loaded when it is
// not yet, the session is created (or the saved level's record resumed), the tutorial game is
// decided, the board with its starting blocks and the empty tray are built and the camera fitted
// to the board, the starting score is set, "start" is reported and "turn_completed" announced.
class LoadLevelSystem final : public Ecs::IInitializeSystem, public Ecs::IExecuteSystem {
public:
    explicit LoadLevelSystem(Contexts& contexts);

    // Builds loadLevelGroup.
    void Initialize() override;
    // Loads the level of the one pending command, if any, and destroys the command.
    void Execute() override;

    // A new session record for the level as the game context's session: "startgame", the next
    // "game_index" (written back, flushed).
    void CreateGameSession(const std::string& levelId);
    // The board of the tile configuration's size and tiles with the starting blocks (a block off
    // the board or on a taken cell is dropped with a warning), the tray (given the predefined
    // pieces, when any), and the camera fitted to boards above the base size with the tray
    // lowered by the same amount.
    // Without a tile configuration no board is made; without blocks the board starts empty.
    void CreateBoard(const PieceConfigComponent* pieceConfig, const TileConfigComponent* tileConfig,
                     const std::vector<std::optional<PieceBlock>>* predefinedPieceTray);

private:
    GameContext* gameContext;
    PlayerContext* playerContext;
    Ecs::Group* loadLevelGroup = nullptr;
};
