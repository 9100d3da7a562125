#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class ConfigContext;
class GameContext;

// Moves the blocks of each piece that passed the placement check into the board's grid, onto the
// tiles under their views: the tray slot is freed, the piece destroyed, the blocks scored and the
// move counted, and the colour-group clearing is scheduled 0.15 s later for all the blocks placed
// in one pass together. In the tutorial game the first move advances the tutorial and the later
// ones are reported.
//
// A piece is placed whole or not at all: when one of its blocks no longer lies over a free tile
// (the piece was picked up again and moved after the check), nothing of it is placed and it flies
// back to its slot as a refused piece does.
class PiecePlacementSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit PiecePlacementSystem(Contexts& contexts);

    // Places the piece's blocks in walk order (x outer, y inner), appending each to placedBlocks,
    // frees its tray slot, flags it Destroyed and creates the score change of its blocks; whether
    // it was placed (false, with nothing changed but the fly-back, when a block has no free tile).
    [[nodiscard]] bool PlacePiece(GameEntity* pieceEntity, std::vector<GameEntityRef>& placedBlocks);
    // Moves the block from its piece onto the tile's cell of the board: its Position, GridPosition
    // and ParentGrid become the tile's (its view moves under the board and plays the placed
    // animation) and the board's cell holds it.
    void PlaceBlock(GameEntity& blockEntity, GameEntity& tile);

    // Entities with both PlacePieceCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // Places each command's piece, then the tutorial steps, then destroys the commands.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
    ConfigContext* configContext;
};
