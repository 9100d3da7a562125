/*
 * Holds the helpers around the board: they queue commands as entities in the game and player
 * contexts, and answer questions about the board's state. A command is an entity with a command
 * component and, in the game context, an execute timer; the helpers only create it and do not
 * carry it out. Place and damage commands are merged into the one pending entity, while the others
 * get a new entity per call. The colour queries share a cache of the level's colours, which is
 * refilled when the session's level id changes.
 */
#include "game/rules/BoardUtils.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "base/Reset.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/ContextsExtensions.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Config/ConfigManager.h"

namespace {

constexpr const char* kCommandColor = "FFD700";

// "<text><frame number>" in the command colour, built only when the game's debug log is on.
void LogCommand(const char* text) {
    if (Dbg::isLoggable) {
        std::string line = text;
        Base::AppendInt(line, Engine::Time::frameCount());
        Dbg::Log(line, kCommandColor);
    }
}

// The count is the size of the whole pending list after the merge, not the number of blocks the
// last call added.
void LogMergedCommand(const char* text, const char* countText, std::size_t count) {
    if (Dbg::isLoggable) {
        std::string line = text;
        Base::AppendInt(line, Engine::Time::frameCount());
        line += countText;
        Base::AppendUInt(line, count);
        Dbg::Log(line, kCommandColor);
    }
}

// The merge of the place-blocks and damage-blocks commands: append to the pending command and
// keep its timer, or make a new one that takes the caller's list.
template <class Holder, class ListOf, class Replace, class Add>
void AddMergedCommand(GameContext& gameContext, std::vector<GameEntityRef> blocks, float duration,
                      Holder holder, ListOf listOf, Replace replace, Add add) {
    if (GameEntity* entity = holder(gameContext)) {
        // The list is moved out of the component, which leaves that component without usable
        // contents until the replace call below puts the merged list back. Nothing may read the
        // command in between.
        std::vector<GameEntityRef> list = std::move(listOf(*entity));
        // Pending blocks keep their place at the front and duplicates are not removed. If three
        // blocks wait with a timer of 0.2 and two more arrive with 0.5, the result is one command
        // with five blocks, still on the 0.2 timer.
        list.insert(list.end(), blocks.begin(), blocks.end());
        replace(*entity, std::move(list));
    } else {
        entity = gameContext.CreateEntity();
        entity->AddExecuteTimer(duration);
        add(*entity, std::move(blocks));
    }
}

// Exists for its initialiser, which registers the hook during static initialisation. The cache is
// a function-local static, so the hook can run even if no colour was ever asked for.
const bool kColorCacheReset = Base::RegisterReset("BoardUtils", [] { BoardUtils::ResetColorCache(); });

}  // namespace

void BoardUtils::AddControlPlacePieceCommand(GameContext& gameContext, GameEntity* piece) {
    GameEntity* entity = gameContext.CreateEntity();
    entity->AddControlPlacePieceCommand(piece);
    entity->AddExecuteTimer(0.0f);
    LogCommand("Added control place piece command");
}

void BoardUtils::AddPlacePieceCommand(GameContext& gameContext, GameEntity* piece) {
    GameEntity* entity = gameContext.CreateEntity();
    entity->AddPlacePieceCommand(piece);
    entity->AddExecuteTimer(0.0f);
    LogCommand("Added place piece command");
}

void BoardUtils::AddCreatePiecesCommand(GameContext& gameContext) {
    GameEntity* entity = gameContext.CreateEntity();
    entity->isCreateNewPiecesCommand(true);
    entity->AddExecuteTimer(0.0f);
    LogCommand("Added create piece command");
}

void BoardUtils::AddCheckBoardCommand(GameContext& gameContext) {
    GameEntity* entity = gameContext.CreateEntity();
    entity->isCheckBoardCommand(true);
    entity->AddExecuteTimer(0.0f);
    LogCommand("Added check board command");
}

void BoardUtils::AddPlaceBlocksCommand(GameContext& gameContext, std::vector<GameEntityRef> newBlocks,
                                       float duration) {
    // Without this an empty list would create a command with nothing to place, and its timer would
    // then apply to the blocks merged in later.
    if (newBlocks.empty()) {
        return;
    }
    AddMergedCommand(
        gameContext, std::move(newBlocks), duration,
        [](GameContext& c) { return c.placeBlocksCommandEntity(); },
        [](GameEntity& e) -> std::vector<GameEntityRef>& { return e.placeBlocksCommand().list; },
        [](GameEntity& e, std::vector<GameEntityRef> list) { e.ReplacePlaceBlocksCommand(std::move(list)); },
        [](GameEntity& e, std::vector<GameEntityRef> list) { e.AddPlaceBlocksCommand(std::move(list)); });
    // Reading the command from the context is valid here because the merge has just found or
    // created it.
    LogMergedCommand("Added place blocks command ",
                     " added place blocks: ", gameContext.placeBlocksCommand().list.size());
}

void BoardUtils::AddDamageBlocksCommand(GameContext& gameContext, std::vector<GameEntityRef> damagedBlockList,
                                        float duration) {
    // The same rule as for placing: an empty list neither creates a command nor touches the
    // pending one.
    if (damagedBlockList.empty()) {
        return;
    }
    AddMergedCommand(
        gameContext, std::move(damagedBlockList), duration,
        [](GameContext& c) { return c.damageBlocksCommandEntity(); },
        [](GameEntity& e) -> std::vector<GameEntityRef>& { return e.damageBlocksCommand().list; },
        [](GameEntity& e, std::vector<GameEntityRef> list) { e.ReplaceDamageBlocksCommand(std::move(list)); },
        [](GameEntity& e, std::vector<GameEntityRef> list) { e.AddDamageBlocksCommand(std::move(list)); });
    LogMergedCommand("Added damage blocks command ",
                     "added damage blocks: ", gameContext.damageBlocksCommand().list.size());
}

void BoardUtils::AddRemoveBlockCommand(GameContext& gameContext, GameEntity* block, float duration) {
    // A null block creates no command. Unlike the damage command there is no merging, so each
    // block gets its own entity and its own timer.
    if (block == nullptr) {
        return;
    }
    GameEntity* entity = gameContext.CreateEntity();
    entity->AddRemoveBlockCommand(block);
    entity->AddExecuteTimer(duration);
    LogCommand("Added remove block command");
}

void BoardUtils::AddDamagedPosition(GameEntity& entity, const IntVector2& pos) {
    // The first position wins: later calls leave it as it is for as long as the component is
    // present.
    if (!entity.hasDamagedPosition()) {
        entity.AddDamagedPosition(pos);
    }
}

// Tries each board cell as the origin of the piece and stops at the first one where all its
// occupied cells land on empty board cells. The piece is tested only in the orientation it is
// given. Without a board or its grid the answer is false.
bool BoardUtils::CheckPieceForAvailableMove(const Array2D<GameEntityRef>& pieceGrid) {
    GameEntity* boardEntity = Contexts::sharedInstance().game().boardEntity();
    if (boardEntity == nullptr || !boardEntity->hasGrid()) {
        return false;
    }
    const Array2D<GameEntityRef>& board = boardEntity->grid().array;
    const int boardWidth = board.width();
    const int boardHeight = board.height();

    // The occupied cells of the piece, found once.
    std::vector<IntVector2> cells;
    for (int k = 0; k < pieceGrid.width(); ++k) {
        for (int l = 0; l < pieceGrid.height(); ++l) {
            if (pieceGrid(k, l)) {
                cells.emplace_back(k, l);
            }
        }
    }
    for (int i = 0; i < boardWidth; ++i) {
        for (int j = 0; j < boardHeight; ++j) {
            // Origin and offsets are never negative, so only the upper bounds are tested, and they
            // must come before the board is read. On a board 8 wide, a piece with cells (0,0) and
            // (1,0) fails at i = 7 because x becomes 8. A piece without occupied cells fits at
            // once, as all_of is true for an empty range.
            const bool fits = std::all_of(cells.begin(), cells.end(), [&](const IntVector2& c) {
                const int x = i + c.x();
                const int y = j + c.y();
                return x < boardWidth && y < boardHeight && !board(x, y);
            });
            if (fits) {
                return true;
            }
        }
    }
    return false;
}

void BoardUtils::CreateSaveLevelCommand() {
    Contexts::sharedInstance().player().CreateEntity()->isSaveLevelCommand(true);
}

void BoardUtils::DeleteSavedLevel() {
    PlayerContext& player = Contexts::sharedInstance().player();
    // The pointers are gathered first so that no entity is destroyed while the matcher's result is
    // still being walked. They are then destroyed from last to first.
    std::vector<PlayerEntity*> saved;
    for (PlayerEntity* entity : player.GetEntities(PlayerMatcher::SavedLevel())) {
        saved.push_back(entity);
    }
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        (*it)->Destroy();
    }
}

BoardUtils::ColorCache& BoardUtils::cache() {
    static ColorCache colorCache;
    return colorCache;
}

void BoardUtils::ResetColorCache() {
    cache() = ColorCache{};
}

// Fills the cache with the distinct colour indices of the session's level. Without a session or
// its data the cache is left as it was, so colours of an earlier level can remain in it.
void BoardUtils::InitLevelColors() {
    GameContext& game = Contexts::sharedInstance().game();
    GameEntity* session = game.gameSessionEntity();
    if (session == nullptr || !session->gameSession().data) {
        return;
    }
    const std::string& levelId = session->gameSession().data->levelId;
    ColorCache& colorCache = cache();
    // An unset level id compares unequal to any string, so a cache that was reset or only partly
    // filled is always built again.
    if (colorCache.levelId == levelId) {
        return;
    }
    // Both parts are cleared before the config is looked up. If the level has no config or no
    // piece weights, the colours stay empty and the id unset, and the next call tries again.
    colorCache.colors.clear();
    colorCache.levelId.reset();
    ConfigEntity* level = ConfigManager::GetConfigEntity(levelId);
    if (level == nullptr || !level->hasPieceWeights()) {
        return;
    }
    for (const ColorPool& pool : level->pieceWeights().colors) {
        for (const auto& [colorIndex, count] : pool) {
            (void)count;
            // A vector with a linear search keeps the order in which colours are first met.
            // GetMaxBlockColorIndex depends on that order to settle ties.
            if (std::find(colorCache.colors.begin(), colorCache.colors.end(), colorIndex) ==
                colorCache.colors.end()) {
                colorCache.colors.push_back(colorIndex);
            }
        }
    }
    // Set last, since the id marks the list as complete for this level.
    colorCache.levelId = levelId;
}

// Counts the live blocks on the board for each colour of the level and returns the most frequent
// one. For colours 3, 1, 5 with counts 4, 6, 6 it returns 1, because a later colour must have
// strictly more. Without any colours it returns 0.
int BoardUtils::GetMaxBlockColorIndex() {
    InitLevelColors();
    GameContext& game = Contexts::sharedInstance().game();
    const GameEntity* board = game.boardEntity();
    int maxColor = 0;
    // Starting below zero lets the first colour win even with a count of 0, so a board without
    // blocks gives the level's first colour.
    long long maxCount = std::numeric_limits<long long>::min();
    for (const int color : cache().colors) {
        long long count = 0;
        for (const GameEntity* block : ContextsExtensions::GetEntitiesWithBlockColor(game, color)) {
            // A block counts only while it sits in this board's grid, is not marked as removed or
            // destroyed, and has health left. Blocks of pieces with another parent grid are left
            // out.
            if (block->hasParentGrid() && block->parentGrid().value == board && !block->isRemovedFromGrid() &&
                !block->isDestroyed() && block->hasHealth() && block->health().value > 0) {
                ++count;
            }
        }
        if (count > maxCount) {
            maxCount = count;
            maxColor = color;
        }
    }
    return maxColor;
}

// Measures how many of the board's tiles hold a block. With 64 tiles and 16 of them occupied the
// ratio is 0.25; a block on a cell without a tile is not counted at all.
float BoardUtils::GetBoardFillRatio() {
    const GameEntity* board = Contexts::sharedInstance().game().boardEntity();
    int filled = 0;
    int counted = 0;
    if (board != nullptr && board->hasGrid() && board->hasBePlaced()) {
        const Array2D<GameEntityRef>& grid = board->grid().array;
        const Array2D<GameEntityRef>& tiles = board->bePlaced().tiles;
        // The smaller size of the two arrays is used, so the same indices are valid in both.
        const int width = std::min(grid.width(), tiles.width());
        const int height = std::min(grid.height(), tiles.height());
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                if (tiles(x, y)) {
                    ++counted;
                    if (grid(x, y)) {
                        ++filled;
                    }
                }
            }
        }
    }
    // 0 / 0 without tiles: not a number, which fails every comparison with a threshold.
    const float ratio = counted == 0 ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(filled) / static_cast<float>(counted);
    if (Dbg::isLoggable) {
        Dbg::Log(Base::Format("Board Fill Ratio {0} : {1} = {2}", filled, counted, ratio));
    }
    return ratio;
}
