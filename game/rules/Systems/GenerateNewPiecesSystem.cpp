/*
 * Fills the empty tray slots when a refill command is due. GeneratePieces walks the tray grid and
 * calls CreatePiece for each empty slot, which settles id, rotation and colours from the
 * predefined entry or from random draws and leaves the making to EntityService. The draws find the
 * level's piece list through the game session, so they need a session with data. Within a refill
 * the order matters: slots first, then the predefined list is dropped, then the game is saved.
 */
#include "game/rules/Systems/GenerateNewPiecesSystem.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/RandomUtils.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

namespace {

// The running level's piece weights, or nullptr without a session or without the level's config.
const PieceWeightsComponent* LevelWeights(GameContext& game, std::string* levelId = nullptr) {
    GameEntity* session = game.gameSessionEntity();
    if (session == nullptr || !session->gameSession().data) {
        return nullptr;
    }
    const std::string& id = session->gameSession().data->levelId;
    // Written before the config lookup, so the caller learns the id even when the result is
    // nullptr.
    if (levelId != nullptr) {
        *levelId = id;
    }
    ConfigEntity* level = ConfigManager::GetConfigEntity(id);
    return level != nullptr && level->hasPieceWeights() ? &level->pieceWeights() : nullptr;
}

}  // namespace

GenerateNewPiecesSystem::GenerateNewPiecesSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> GenerateNewPiecesSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::CreateNewPiecesCommand(), GameMatcher::Execute()}));
}

bool GenerateNewPiecesSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void GenerateNewPiecesSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* command : entities) {
        GeneratePieces();
        // Only flagged here; DestroyEntitySystem destroys the command later in the frame. A second
        // command in the batch finds the slots already filled and tries only those still empty.
        command->isDestroyed(true);
    }
    // Requested once per batch, after the last refill.
    BoardUtils::CreateSaveLevelCommand();
}

void GenerateNewPiecesSystem::GeneratePieces() {
    GameEntity* tray = gameContext->pieceTrayEntity();
    if (tray == nullptr || !tray->hasGrid()) {
        return;
    }
    if (Dbg::isLoggable) {
        std::string line = "Running " + Base::ShortTypeName<GenerateNewPiecesSystem>() + " ";
        Base::AppendInt(line, Engine::Time::frameCount());
        Dbg::Log(line, "00BFFF");
    }
    if (auto audio = GameServices::Find<Corvane::Framework::Services::Audio::IAudioService>()) {
        // A missing clip is logged by the audio service; the refill goes on without it.
        (void)audio->PlayEffect(Constants::Audio::NEW_PIECE_TRAY, 1.0f, 1.0f);
    }

    const int width = tray->grid().array.width();
    const int height = tray->grid().array.height();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // A slot that still holds a piece keeps it, so a partly used tray is only topped up.
            if (tray->grid().array(x, y)) {
                continue;
            }
            GameEntity* piece = CreatePiece(tray, IntVector2(x, y));
            // May store nullptr, in which case the slot stays empty and is tried again at the next
            // refill.
            tray->grid().array(x, y) = piece;
            if (piece == nullptr || !piece->hasPosition()) {
                continue;
            }
            // The position given at creation is the resting place in the slot; it has to be read
            // before the piece is moved to its start.
            const Vector3 target = piece->position().value;
            float edgeX = 0.0f;
            // World x of the screen's right edge. Twice this value is the full view width when the
            // camera is centred on x 0: an edge at 5 and a target at -2 start the piece at 8.
            // Without a main camera it stays 0 and the piece starts on its target.
            if (const Engine::Camera* camera = Engine::Camera::main()) {
                edgeX =
                    camera
                        ->ScreenToWorldPoint(Vector3(static_cast<float>(Engine::Screen::width()), 0.0f, 0.0f))
                        .x;
            }
            const Vector3 start = target + Vector3(2.0f * edgeX, 0.0f, 0.0f);
            // Moves the piece out at once, so that it does not sit in its slot until the animation
            // first moves it.
            piece->ReplacePosition(start);
            AnimationPoolExtensions::CreateMoveAnimation(piece, start, target, 0.3f, 0.0f, false, false,
                                                         nullptr, Easing::Functions::QuarticEaseOut,
                                                         Constants::Animation::DEFAULT_BRANCH);
        }
    }
    // Dropped only after the loop, because each slot reads its entry from this list. From the next
    // refill on, pieces are drawn from the level's weights.
    if (tray->hasPredefinedTray()) {
        tray->RemovePredefinedTray();
    }
    // Runs once the slots are filled and the used list is gone, so the state being saved is that
    // of the finished refill.
    if (auto dataProvider = GameServices::Find<DataProvider>()) {
        dataProvider->SaveGame();
    }
}

GameEntity* GenerateNewPiecesSystem::CreatePiece(GameEntity* pieceTrayEntity, const IntVector2& pos) {
    const PieceBlock* entry = nullptr;
    if (pieceTrayEntity->hasPredefinedTray()) {
        const auto& pieces = pieceTrayEntity->predefinedTray().pieces;
        // Only the column selects the entry, so slots of the same x in different rows share one.
        // With two entries, the slot at x 2 lies past the end and gets no piece.
        const auto index = static_cast<std::size_t>(pos.x());
        if (pos.x() < 0 || index >= pieces.size() || !pieces[index]) {
            return nullptr;
        }
        entry = &*pieces[index];
    }
    std::vector<int> colors;
    std::string id;
    // Stays -1 for drawn pieces; only an entry that names a piece sets the rotation.
    int rotation = -1;
    if (entry == nullptr || entry->id == Constants::Game::PREDEFINED_PIECE_TRAY__RANDOM) {
        id = GetRandomPiece();
    } else if (entry->id == Constants::Game::PREDEFINED_PIECE_TRAY__VALID) {
        id = GetRandomValidPiece();
    } else {
        id = entry->id;
        rotation = entry->rotation;
        colors = entry->colors;
    }
    if (id.empty()) {
        return nullptr;
    }
    ConfigEntity* config = ConfigManager::GetConfigEntity(id);
    if (config == nullptr || !config->hasPieceConfig()) {
        return nullptr;
    }
    // Also reached by an entry that names a piece but lists no colours.
    if (colors.empty()) {
        colors = GetRandomBlockColors(id);
    }
    return EntityService::singleton().CreatePiece(config, pieceTrayEntity, IntVector2(pos.x(), pos.y()),
                                                  colors, rotation);
}

std::string GenerateNewPiecesSystem::GetRandomPiece() {
    const PieceWeightsComponent* level = LevelWeights(*gameContext);
    if (level == nullptr || level->pieces.empty()) {
        Engine::Debug::LogError("The running level has no pieces to draw from");
        return {};
    }
    const int index = RandomUtils::WeightedRandom(GetWeights());
    // An index outside the list, negative ones included, falls back to the last piece, so a level
    // with pieces yields one of its ids whatever the draw returns.
    if (index < 0 || static_cast<std::size_t>(index) >= level->pieces.size()) {
        return level->pieces.back();
    }
    return level->pieces[static_cast<std::size_t>(index)];
}

std::string GenerateNewPiecesSystem::GetRandomValidPiece() {
    const PieceWeightsComponent* level = LevelWeights(*gameContext);
    GameEntity* board = gameContext->boardEntity();
    if (level != nullptr && board != nullptr) {
        // Shuffles a copy, which leaves the level's own list in step with its weights and colours;
        // those are matched to it by index. The weights play no part in this order.
        std::vector<std::string> ids = level->pieces;
        RandomUtils::Shuffle(ids);
        for (const std::string& id : ids) {
            ConfigEntity* config = ConfigManager::GetConfigEntity(id);
            if (config == nullptr || !config->hasPieceConfig()) {
                continue;
            }
            const PieceConfigComponent& shape = config->pieceConfig();
            // A probe of the unrotated shape, used only to ask whether it fits; no piece entity is
            // made for it. Negative sizes are clamped to 0.
            Array2D<GameEntityRef> grid(std::max(0, shape.size.x()), std::max(0, shape.size.y()));
            for (const PieceConfigBlock& block : shape.blocks) {
                const int x = block.position.x();
                const int y = block.position.y();
                // Blocks outside the declared size are left out of the probe.
                if (x >= 0 && y >= 0 && x < grid.width() && y < grid.height()) {
                    grid(x, y) = board;  // any live entity marks the cell
                }
            }
            if (BoardUtils::CheckPieceForAvailableMove(grid)) {
                return id;
            }
        }
    }
    // Nothing fits the board: the slot still gets a piece.
    return GetRandomPiece();
}

std::vector<int> GenerateNewPiecesSystem::GetRandomBlockColors(const std::string& pieceId) {
    std::vector<int> colors;
    ConfigEntity* config = ConfigManager::GetConfigEntity(pieceId);
    if (config == nullptr || !config->hasPieceConfig()) {
        return colors;
    }
    std::vector<int> pool;
    if (const PieceWeightsComponent* level = LevelWeights(*gameContext)) {
        const auto found = std::find(level->pieces.begin(), level->pieces.end(), pieceId);
        // The position in the piece list doubles as the index into the colour pools.
        const auto index = found == level->pieces.end()
                               ? std::size_t{0}
                               : static_cast<std::size_t>(found - level->pieces.begin());
        if (index < level->colors.size()) {
            // Each colour enters the pool as often as its count says: colour 1 with count 2 and
            // colour 3 with count 1 give 1, 1, 3.
            for (const auto& [color, count] : level->colors[index]) {
                for (int n = 0; n < count; ++n) {
                    pool.push_back(color);
                }
            }
        }
    }
    for (std::size_t block = 0; block < config->pieceConfig().blocks.size(); ++block) {
        if (pool.empty()) {
            Engine::Debug::LogError("There is no enough colors on color pool");
            colors.push_back(0);
            continue;
        }
        const int k = Engine::Random::Range(0, static_cast<int>(pool.size()));
        colors.push_back(pool[static_cast<std::size_t>(k)]);
        // Taking the drawn colour out keeps the counts exact. Three blocks use up a pool of 1, 1,
        // 3 in some order; a fourth block would get 0 and an error line.
        pool.erase(pool.begin() + k);
    }
    return colors;
}

std::vector<float> GenerateNewPiecesSystem::GetWeights() {
    std::string levelId;
    const PieceWeightsComponent* level = LevelWeights(*gameContext, &levelId);
    if (Dbg::isLoggable) {
        Dbg::Log("using balance from " + levelId, "008080");
    }
    if (level == nullptr) {
        return {};
    }
    GameEntity* session = gameContext->gameSessionEntity();
    const std::int64_t score = session != nullptr && session->hasScore() ? session->score().value : 0;
    std::vector<float> weights(level->pieces.size(), 0.0f);
    // Pieces and weight maps are paired by index; a piece past the last map keeps weight 0.
    const std::size_t maps = std::min(weights.size(), level->weights.size());
    for (std::size_t i = 0; i < maps; ++i) {
        const WeightByScore& steps = level->weights[i];
        if (steps.empty()) {
            continue;
        }
        float value = steps.begin()->second;
        // Stops at the first threshold above the score, so the steps must be in ascending order.
        // With 0 to 5, 100 to 3 and 500 to 1, a score of 250 passes 0 and 100 and stops at 500,
        // giving 3; a score of exactly 100 also gives 3.
        for (const auto& [threshold, weight] : steps) {
            if (score < threshold) {
                break;
            }
            value = weight;
        }
        weights[i] = value;
    }
    return weights;
}
