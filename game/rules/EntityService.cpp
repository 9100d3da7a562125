/*
 * Builds the game entities of a level from config entities and fixed constants. CreateBoard calls
 * CreateTile for its cells; CreatePiece hands its new entity to RotateAndCreatePiece, which turns
 * the shape and calls CreateBlock for the filled cells. Children read the size and layout of their
 * parent, so a parent needs its Id and Grid before they are made. Config lookups come before the
 * entity is created, so a failed lookup leaves no half-built entity behind. Entities go into
 * _contexts when it is set, otherwise into the shared contexts, which ConfigManager always reads.
 */
#include "game/rules/EntityService.h"

#include <string>
#include <utility>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"

namespace {

// "board", "piece" and "pieceTray" serve twice: as the Id of the entity and as the config id under
// which its GridConfig is found. "tile" is only an entity Id, since a tile's template is looked up
// by its type, such as "normal_tile".
constexpr const char* kBoardId = "board";
constexpr const char* kTileId = "tile";
constexpr const char* kPieceId = "piece";
constexpr const char* kPieceTrayId = "pieceTray";
constexpr const char* kNormalTile = "normal_tile";

// The grid configuration of a config id; nullptr when the id is unknown (the lookup has logged
// it) or its entity has no GridConfig.
const GridConfigComponent* GridConfigOf(std::string_view id) {
    ConfigEntity* config = ConfigManager::GetConfigEntity(id);
    if (config == nullptr) {
        return nullptr;
    }
    if (!config->hasGridConfig()) {
        Engine::Debug::LogError("Config " + std::string(id) + " has no GridConfig");
        return nullptr;
    }
    // Points into the config entity, so the result must not be kept beyond the unloading of that
    // id.
    return &config->gridConfig();
}

// The grid configuration of a grid entity, through its own Id.
const GridConfigComponent* GridConfigOf(const GameEntity& entity) {
    if (!entity.hasId()) {
        // Logs the missing Id.
        (void)ConfigManager::GetConfigEntity(&entity);
        return nullptr;
    }
    return GridConfigOf(entity.id().value);
}

// Takes x from dimension 0 and y from dimension 1, the order in which the grids are created and
// indexed here.
IntVector2 SizeOf(const Array2D<GameEntityRef>& grid) {
    return {grid.GetLength(0), grid.GetLength(1)};
}

std::string CellText(const IntVector2& cell) {
    return "(" + std::to_string(cell.x()) + ", " + std::to_string(cell.y()) + ")";
}

}  // namespace

EntityService& EntityService::singleton() {
    static EntityService instance;
    // A static initializer runs once, so the reset is registered on the first call only. It
    // assigns a fresh value to the same object, which keeps references handed out earlier valid.
    static const bool reset = Base::RegisterReset("EntityService", [] { instance = EntityService(); });
    (void)reset;
    return instance;
}

// Gives nullptr without the "board" grid configuration. A null tiles list is allowed and makes the
// whole board of normal tiles.
GameEntity* EntityService::CreateBoard(const IntVector2& gridSize,
                                       const std::vector<PieceConfigBlock>* tiles) {
    const GridConfigComponent* config = GridConfigOf(kBoardId);
    if (config == nullptr) {
        return nullptr;
    }
    GameContext& game = (_contexts != nullptr ? *_contexts : Contexts::sharedInstance()).game();
    GameEntity* board = game.CreateEntity();
    board->AddId(kBoardId);
    board->isBoard(true);
    board->AddGridSize(gridSize);
    // Grid is for blocks and starts empty, while BePlaced takes the tiles made below. Both must
    // exist before the loop: CreateTile measures Grid, and its result is stored in BePlaced.
    board->AddGrid(Array2D<GameEntityRef>(gridSize.x(), gridSize.y()));
    board->AddBePlaced(Array2D<GameEntityRef>(gridSize.x(), gridSize.y()));
    board->AddPrefab(Constants::ResourceKeys::GAME_ELEMENT_PREFAB);

    for (int x = 0; x < gridSize.x(); ++x) {
        for (int y = 0; y < gridSize.y(); ++y) {
            // A type without a config entity gives no tile, and its cell in BePlaced stays empty;
            // the remaining cells are still made.
            if (GameEntity* tile = CreateTile(board, IntVector2(x, y), GetTile(tiles, x, y))) {
                board->bePlaced().tiles(x, y) = tile;
            }
        }
    }
    board->AddPosition(Vector3(config->origin.x, config->origin.y, 0.0f));
    return board;
}

// The first entry for a cell wins: with (2, 3) listed as "a" and later as "b", the result is "a".
// Cells that are not listed get the normal tile. The list is searched from the start for each
// cell.
std::string EntityService::GetTile(const std::vector<PieceConfigBlock>* tiles, int x, int y) {
    if (tiles != nullptr) {
        for (const PieceConfigBlock& entry : *tiles) {
            if (entry.position.x() == x && entry.position.y() == y) {
                return entry.type;
            }
        }
    }
    return kNormalTile;
}

// Does not enter the tile anywhere on the board; CreateBoard does that with the returned pointer.
// CreateBlock, by contrast, writes itself into its parent's grid.
GameEntity* EntityService::CreateTile(GameEntity* board, const IntVector2& position,
                                      const std::string& tileId) {
    if (board == nullptr) {
        return nullptr;
    }
    ConfigEntity* template_ = ConfigManager::GetConfigEntity(tileId);
    const GridConfigComponent* config = GridConfigOf(*board);
    if (template_ == nullptr || config == nullptr) {
        return nullptr;
    }
    GameContext& game = (_contexts != nullptr ? *_contexts : Contexts::sharedInstance()).game();
    GameEntity* tile = game.CreateEntity();
    tile->AddId(kTileId);
    tile->isTile(true);
    tile->canCollide(true);
    tile->AddGridPosition(position);
    tile->AddParentGrid(board);
    // The type decides only the prefab; the Id stays "tile" whatever the type is.
    tile->AddPrefab(template_->prefab().name);
    tile->AddPosition(GridUtils::GetLocalGridPosition(SizeOf(board->grid().array), *config, position));
    return tile;
}

GameEntity* EntityService::CreateBlock(GameEntity* parent, const std::string& type, const IntVector2& gridPos,
                                       int colorIndex) {
    if (parent == nullptr) {
        return nullptr;
    }
    const IntVector2 size = SizeOf(parent->grid().array);
    // Checked before anything is created, because gridPos indexes the parent's array at the end.
    // On a 3 x 1 grid, (2, 0) passes and (3, 0) is refused.
    if (!GridUtils::IsInBounds(size, gridPos)) {
        Engine::Debug::LogError("Cannot create block " + type + " at cell " + CellText(gridPos) +
                                ": outside the " + std::to_string(size.x()) + " x " +
                                std::to_string(size.y()) + " grid of " +
                                (parent->hasId() ? parent->id().value : parent->ToString()));
        return nullptr;
    }
    ConfigEntity* blockConfig = ConfigManager::GetConfigEntity(type);
    const GridConfigComponent* config = GridConfigOf(*parent);
    if (blockConfig == nullptr || config == nullptr) {
        return nullptr;
    }
    GameContext& game = (_contexts != nullptr ? *_contexts : Contexts::sharedInstance()).game();
    GameEntity* block = game.CreateEntity();
    block->AddId(type);
    const bool breakable = blockConfig->isBreakable();
    block->isBreakable(breakable);
    // Health exists only on breakable blocks, so code that reads it has to check for it first.
    if (breakable) {
        block->AddHealth(blockConfig->health().value);
    }
    block->isScorable(true);
    block->AddPrefab(blockConfig->prefab().name);
    block->isBlock(true);
    block->AddParentGrid(parent);
    block->AddGridPosition(gridPos);
    block->AddPosition(GridUtils::GetLocalGridPosition(size, *config, gridPos));
    block->AddScale(Vector3(1.0f, 1.0f, 1.0f));
    block->AddBlockColor(colorIndex);
    // Makes the parent's grid point at the block. A reference already in the cell is replaced, but
    // its entity is not destroyed, so callers should choose a free cell.
    parent->grid().array(gridPos.x(), gridPos.y()) = block;
    return block;
}

// Places the piece at gridPos of the tray but does not enter it in the tray's grid. The result is
// nullptr for a null argument or a missing layout.
GameEntity* EntityService::CreatePiece(ConfigEntity* pieceConfigEntity, GameEntity* trayEntity,
                                       const IntVector2& gridPos, const std::vector<int>& colors,
                                       int rotation) {
    if (pieceConfigEntity == nullptr || trayEntity == nullptr) {
        return nullptr;
    }
    const GridConfigComponent* trayConfig = GridConfigOf(*trayEntity);
    // The piece's own blocks are laid out by the "piece" configuration: without it, no piece.
    if (trayConfig == nullptr || GridConfigOf(kPieceId) == nullptr) {
        return nullptr;
    }
    GameContext& game = (_contexts != nullptr ? *_contexts : Contexts::sharedInstance()).game();
    GameEntity* piece = game.CreateEntity();
    piece->AddId(kPieceId);
    piece->AddPrefab(Constants::ResourceKeys::PIECE_PREFAB);
    // The Id is "piece" for all shapes, as the layout lookup needs it; which shape it is can be
    // told only from this config id.
    piece->AddPiece(pieceConfigEntity->hasId() ? pieceConfigEntity->id().value : std::string());
    piece->isBlock(true);
    piece->canCollide(true);
    piece->canDrag(true);
    const float scale = Constants::Game::PIECE_SCALE;
    piece->AddScale(Vector3(scale, scale, scale));
    piece->AddGridPosition(gridPos);
    piece->AddParentGrid(trayEntity);
    piece->AddPosition(
        GridUtils::GetLocalGridPosition(SizeOf(trayEntity->grid().array), *trayConfig, gridPos));
    return RotateAndCreatePiece(pieceConfigEntity, piece, colors, rotation);
}

// Fills an existing piece entity with its grid and blocks. With a null config the entity comes
// back unchanged, without PieceRotation, GridSize or Grid.
GameEntity* EntityService::RotateAndCreatePiece(ConfigEntity* pieceConfigEntity, GameEntity* pieceEntity,
                                                const std::vector<int>& colors, int rotation) {
    if (pieceConfigEntity == nullptr || pieceEntity == nullptr) {
        return pieceEntity;
    }
    const PieceConfigComponent& shape = pieceConfigEntity->pieceConfig();
    const std::string configId = pieceConfigEntity->hasId() ? pieceConfigEntity->id().value : std::string();
    ShapeMatrix matrix(shape.size.x(), shape.size.y());
    const IntVector2 shapeSize(matrix.width(), matrix.height());
    for (const PieceConfigBlock& entry : shape.blocks) {
        if (!GridUtils::IsInBounds(shapeSize, entry.position)) {
            Engine::Debug::LogError("Piece " + configId + " has a block at cell " + CellText(entry.position) +
                                    " outside its size " + std::to_string(shapeSize.x()) + " x " +
                                    std::to_string(shapeSize.y()));
            continue;
        }
        // A copy, because turning the matrix rewrites the position in the record. Sharing the
        // config's own entry would leave the shape turned for the next piece made from it.
        auto record = std::make_shared<PieceConfigBlock>();
        record->type = entry.type;
        record->position = entry.position;
        // Of two entries for the same cell the later one stays, so at most one block is created
        // per cell.
        matrix(entry.position.x(), entry.position.y()) = std::move(record);
    }

    if (rotation < 0) {
        // A negative rotation asks for a random one; it is chosen before the turns so that the
        // stored value matches them.
        rotation = Engine::Random::Range(0, 4);
    }
    // Four turns give the shape back, with every record at its own cell again.
    for (int turn = 0; turn < rotation % 4; ++turn) {
        // Width and height swap with each turn: a 3 x 2 shape becomes 2 x 3, then 3 x 2 again.
        matrix = RotateMatrixCounterClockwise(matrix);
    }

    // Stored as given, not reduced by the modulo: a rotation of 5 turns the shape once and is kept
    // as 5.
    pieceEntity->AddPieceRotation(rotation);
    pieceEntity->AddGridSize(IntVector2(matrix.GetLength(0), matrix.GetLength(1)));
    // Sized from the turned matrix and added before the blocks, since CreateBlock checks its
    // bounds against this grid and writes into it.
    pieceEntity->AddGrid(Array2D<GameEntityRef>(matrix.GetLength(0), matrix.GetLength(1)));

    // Counts filled cells only, so colours are dealt in the order of the turned shape, x first and
    // then y within it. Blocks beyond the list get 0: colours {4, 1} on three blocks give 4, 1, 0.
    std::size_t k = 0;
    for (int x = 0; x < matrix.width(); ++x) {
        for (int y = 0; y < matrix.height(); ++y) {
            const std::shared_ptr<PieceConfigBlock>& cell = matrix(x, y);
            if (!cell) {
                continue;
            }
            const int color = k < colors.size() ? colors[k] : 0;
            ++k;
            (void)CreateBlock(pieceEntity, cell->type, cell->position, color);
        }
    }
    return pieceEntity;
}

// Moves the record at (x, y) to (height - 1 - y, x). In a 3 x 2 shape, (2, 0) goes to (1, 2) and
// (0, 1) to (0, 0). Both matrices share the records, whose positions are rewritten here, so the
// old matrix should not be used after the call.
EntityService::ShapeMatrix EntityService::RotateMatrixCounterClockwise(const ShapeMatrix& oldMatrix) {
    const int width = oldMatrix.GetLength(0);
    const int height = oldMatrix.GetLength(1);
    ShapeMatrix rotated(height, width);
    for (int i = 0; i < height; ++i) {
        for (int k = 0; k < width; ++k) {
            const std::shared_ptr<PieceConfigBlock>& record = oldMatrix(k, height - 1 - i);
            rotated(i, k) = record;
            if (record) {
                record->position = IntVector2(i, k);
            }
        }
    }
    return rotated;
}

GameEntity* EntityService::CreatePieceTray() {
    const GridConfigComponent* config = GridConfigOf(kPieceTrayId);
    if (config == nullptr) {
        return nullptr;
    }
    GameContext& game = (_contexts != nullptr ? *_contexts : Contexts::sharedInstance()).game();
    GameEntity* tray = game.CreateEntity();
    tray->AddId(kPieceTrayId);
    tray->isPieceTray(true);
    // Three slots side by side in a single row. They start empty, and no tile entities are made
    // for them.
    tray->AddGridSize(IntVector2(3, 1));
    tray->AddGrid(Array2D<GameEntityRef>(3, 1));
    tray->AddPrefab(Constants::ResourceKeys::GAME_ELEMENT_PREFAB);
    tray->AddPosition(Vector3(config->origin.x, config->origin.y, 0.0f));
    return tray;
}

GameEntity* EntityService::CreateBlockParticle(const Vector3& start, const std::string& path,
                                               float duration) {
    Contexts& contexts = _contexts != nullptr ? *_contexts : Contexts::sharedInstance();
    GameContext& game = contexts.game();
    // Stays empty when there is no board, no view or no live controller; the particle is created
    // all the same, with an empty view parent.
    GameObjectRef boardView;
    if (GameEntity* board = game.boardEntity(); board != nullptr && board->hasView()) {
        if (Engine::Behaviour* controller = board->view().controller.Get()) {
            boardView = controller->gameObject();
        }
    }
    GameEntity* particle = game.CreateEntity();
    particle->AddViewParent(boardView);
    particle->AddPrefab(path);
    particle->AddPosition(start);
    particle->AddScale(Vector3(1.0f, 1.0f, 1.0f));
    // The animation is an entity of its own in the animation context that refers to the particle.
    // The duration is kept there, not on the particle.
    AnimationEntity* animation = contexts.animation().CreateEntity();
    animation->AddAnimation(particle, duration, 0.0f, true, nullptr, Constants::Animation::DEFAULT_BRANCH);
    return particle;
}
