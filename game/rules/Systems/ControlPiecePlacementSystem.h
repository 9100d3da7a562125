#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// Decides, in the frame after a piece was released, whether it lies over free board cells, from
// what the player sees: each block's view position is tested against the tile colliders under it.
// A piece that fits gets a place command and "piece_placed"; any other flies back to its tray slot
// with "piece_placing_failed".
class ControlPiecePlacementSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit ControlPiecePlacementSystem(Contexts& contexts);

    // Whether every block in the piece's grid lies over a free tile (false for a missing piece).
    [[nodiscard]] bool CanPlace(GameEntity* piece);
    // Whether a tile with a free board cell lies under the block's view.
    [[nodiscard]] static bool IsTileEmpty(GameEntity& blockEntity);
    // The last tile in hit order under the block's view whose board cell holds no block, or
    // nullptr (no view, no tile, or only occupied ones).
    static GameEntity* GetEmptyTile(GameEntity& blockEntity);

    // Flies the piece back to its tray slot over 0.2 s and shrinks it to the tray scale, its
    // blocks back to full size; nothing for a piece that was picked up again (Selected).
    void ReturnPiece(GameEntity* piece) { ReturnPiece(*gameContext, piece); }
    static void ReturnPiece(GameContext& gameContext, GameEntity* piece);

    // Entities with both ControlPlacePieceCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // Checks each command's piece, then destroys the commands.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
