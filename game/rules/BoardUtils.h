#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/model/Game/GameForward.h"
#include "game/model/Records/Array2D.h"
#include "game/model/Records/IntVector2.h"

class GameContext;
class GameEntity;

// The commands and board queries that the rules and the menus share.
//
// Commands are game entities carrying one command component and, for the timed ones, an
// ExecuteTimer that CommandExecuteSystem counts down. The commands made here are due in the first
// execute pass after they were made (or, for a timer t, in the first pass in which the frame times
// since then add up to t).
class BoardUtils {
public:
    // A new ControlPlacePieceCommand(piece) with a timer of 0: the released piece is checked.
    static void AddControlPlacePieceCommand(GameContext& gameContext, GameEntity* piece);
    // A new PlacePieceCommand(piece) with a timer of 0: the piece fits and is placed.
    static void AddPlacePieceCommand(GameContext& gameContext, GameEntity* piece);
    // A new entity flagged CreateNewPiecesCommand with a timer of 0: the tray is refilled.
    static void AddCreatePiecesCommand(GameContext& gameContext);
    // A new entity flagged CheckBoardCommand with a timer of 0.
    static void AddCheckBoardCommand(GameContext& gameContext);

    // The blocks just placed, for the clearing. Nothing for an empty list. While a
    // PlaceBlocksCommand is pending (its timer running or due) the blocks join its list and its
    // timer goes on; otherwise a new command takes the list with a timer of `duration`.
    static void AddPlaceBlocksCommand(GameContext& gameContext, std::vector<GameEntityRef> newBlocks,
                                      float duration);
    // The blocks damaged by a clearing, merged into one pending DamageBlocksCommand the same way.
    static void AddDamageBlocksCommand(GameContext& gameContext, std::vector<GameEntityRef> damagedBlockList,
                                       float duration);
    // A new RemoveBlockCommand(block) with a timer of `duration`; nothing for a null block.
    static void AddRemoveBlockCommand(GameContext& gameContext, GameEntity* block, float duration);
    // Gives the block DamagedPosition(pos) unless it has one: the first damage position wins.
    static void AddDamagedPosition(GameEntity& entity, const IntVector2& pos);

    // Whether the piece's grid fits somewhere on the board: at some anchor (i, j) every occupied
    // piece cell (k, l) falls on a free board cell (i + k, j + l). Empty piece cells may lie outside
    // the board. False without a board.
    [[nodiscard]] static bool CheckPieceForAvailableMove(const Array2D<GameEntityRef>& pieceGrid);

    // A new player entity flagged SaveLevelCommand (no timer).
    static void CreateSaveLevelCommand();
    // Destroys every player entity that has SavedLevel, last first.
    static void DeleteSavedLevel();

    // Fills the colour cache with the colour indices of the running level's piece weights, each
    // once, in the order they first appear; kept while the running level id stays the same.
    // Without a session nothing changes; without the level's config entity or its PieceWeights the
    // cache is left empty and asked for again next time.
    static void InitLevelColors();
    // The cached colour with the most live blocks on the board (on the board, not removed from
    // the grid nor destroyed, with health above 0); the first cached colour wins ties, so a board
    // without live blocks gives the first cached colour; 0 when the cache is empty.
    static int GetMaxBlockColorIndex();
    // The filled share of the board's cells that hold a tile; 0 / 0 (not a number) for a board
    // without tiles, and without a board.
    static float GetBoardFillRatio();

    // The colour cache: the colour indices of the level last asked for, and that level's id.
    static const std::vector<int>& cachedColors() { return cache().colors; }
    static const std::optional<std::string>& cachedLevelId() { return cache().levelId; }
    // Empties the cache and forgets its level (tests; also run by the singleton reset).
    static void ResetColorCache();

private:
    struct ColorCache {
        std::vector<int> colors;
        std::optional<std::string> levelId;
    };
    static ColorCache& cache();
};
