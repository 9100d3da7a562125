#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/model/Records/Array2D.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/PieceConfigBlock.h"
#include "game/model/Records/Vector3.h"

class Contexts;
class ConfigEntity;
class GameEntity;

// The factory of the game's entities (board, tiles, blocks, pieces, the piece tray), over the
// contexts the game controller hands it when it creates its services. Every entity is made in
// the game context with its components in a fixed order; grid entities find their layout in the
// GridConfig of the config entity named by their Id ("board", "pieceTray", "piece").
//
// A configuration the factory cannot find (an unknown id, which the configuration lookup has
// logged) gives no entity: the operation returns nullptr and creates nothing for that element.
// A cell outside its grid is logged as an error and skipped.
class EntityService {
public:
    // A piece shape: one record per occupied cell, shared so that a turn moves the records.
    using ShapeMatrix = Array2D<std::shared_ptr<PieceConfigBlock>>;

    // The one instance, made on first use.
    static EntityService& singleton();

    void Initialize(Contexts& contexts) { _contexts = &contexts; }
    // The contexts handed over, or nullptr before Initialize.
    Contexts* contexts() const { return _contexts; }

    // The board of gridSize cells with a tile on every cell (templates from `tiles`, which may be
    // null), placed at the origin of the "board" grid configuration.
    GameEntity* CreateBoard(const IntVector2& gridSize, const std::vector<PieceConfigBlock>* tiles);
    // The tile config id of the cell: the type of the first entry at (x, y); "normal_tile" when
    // there is no such entry or no list.
    static std::string GetTile(const std::vector<PieceConfigBlock>* tiles, int x, int y);
    // A tile of the board at the cell, with the view template of the config `tileId`.
    GameEntity* CreateTile(GameEntity* board, const IntVector2& position, const std::string& tileId);
    // A block of the config `type` in the parent's grid (board or piece) at gridPos, stored in
    // that cell; nullptr and an error for a cell outside the parent's grid.
    GameEntity* CreateBlock(GameEntity* parent, const std::string& type, const IntVector2& gridPos,
                            int colorIndex);
    // A piece of the piece config in the tray slot gridPos, turned `rotation` quarter turns
    // counterclockwise (a negative rotation draws 0 to 3), its blocks coloured from `colors` in
    // walk order (0 once the list runs out).
    GameEntity* CreatePiece(ConfigEntity* pieceConfigEntity, GameEntity* trayEntity,
                            const IntVector2& gridPos, const std::vector<int>& colors, int rotation);
    // The second half of CreatePiece: the turned shape, its size and grid, and its blocks.
    GameEntity* RotateAndCreatePiece(ConfigEntity* pieceConfigEntity, GameEntity* pieceEntity,
                                     const std::vector<int>& colors, int rotation);
    // A quarter turn counterclockwise: the W x H matrix becomes H x W and the cell (x, y) moves to
    // (H - 1 - y, x). The records move with their cells and take their new positions.
    static ShapeMatrix RotateMatrixCounterClockwise(const ShapeMatrix& oldMatrix);
    // The 3 x 1 piece tray at the origin of the "pieceTray" grid configuration.
    GameEntity* CreatePieceTray();
    // A view of the template at `path` under the board's view, destroyed by its animation after
    // `duration` seconds.
    GameEntity* CreateBlockParticle(const Vector3& start, const std::string& path, float duration);

private:
    Contexts* _contexts = nullptr;
};
