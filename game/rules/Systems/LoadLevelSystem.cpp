/*
 * Starts or resumes a level when a LoadLevelCommand is pending. Execute loads the level's config,
 * picks between a saved game and a fresh session, lets the tutorial supply a tray if none was
 * saved, and has CreateBoard make the board, tray and starting blocks and fit the camera. The
 * session comes first, since the tutorial check and the score both use it. The analytics event and
 * the turn event go out last, when the level is in place.
 */
#include "game/rules/Systems/LoadLevelSystem.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/tutorial/TutorialPanel.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"

namespace {

constexpr const char* kTutorialConfig = "tutorial";
constexpr const char* kFirstGameStart = "first_game_start";
constexpr const char* kTurnCompleted = "turn_completed";
constexpr const char* kBoardConfig = "board";

using Corvane::Framework::Services::Persistence::IPersistencyService;

}  // namespace

LoadLevelSystem::LoadLevelSystem(Contexts& contexts)
    : gameContext(&contexts.game()), playerContext(&contexts.player()) {}

void LoadLevelSystem::Initialize() {
    // Has to run before Execute, which polls this group for a pending command.
    loadLevelGroup = &gameContext->GetGroup(GameMatcher::LoadLevelCommand()).group();
}

void LoadLevelSystem::Execute() {
    if (loadLevelGroup == nullptr || loadLevelGroup->count() == 0) {
        return;
    }
    if (Dbg::isLoggable) {
        std::string line = "Running " + Base::ShortTypeName<LoadLevelSystem>() + " ";
        Base::AppendInt(line, Engine::Time::frameCount());
        Dbg::Log(line, "00BFFF");
    }
    GameEntity* command = gameContext->loadLevelCommandEntity();
    const std::string id = command->loadLevelCommand().levelId;
    // The level file is read only on first use; starting the same level again takes the loaded
    // config.
    if (!ConfigManager::IsConfigEntityLoaded(id)) {
        ConfigManager::LoadFile(std::string(Constants::ResourceKeys::LEVEL_FOLDER) + id);
    }
    ConfigEntity* level = ConfigManager::GetConfigEntity(id);

    PlayerEntity* saved = nullptr;
    for (PlayerEntity* entity : playerContext->GetEntities(PlayerMatcher::SavedLevel())) {
        // With several saved levels the earliest created one wins, whatever order the query
        // returns them in.
        if (saved == nullptr || entity->creationIndex() < saved->creationIndex()) {
            saved = entity;
        }
    }
    // Starting layout of a new game, and of a save that has no layout of its own; a saved
    // PieceConfig replaces it below.
    const PieceConfigComponent* pieceConfig =
        level != nullptr && level->hasPieceConfig() ? &level->pieceConfig() : nullptr;
    const std::vector<std::optional<PieceBlock>>* predefinedPieceTray = nullptr;
    if (saved != nullptr && saved->savedLevel().sessionData) {
        if (saved->hasPieceConfig()) {
            pieceConfig = &saved->pieceConfig();
        }
        if (saved->hasPredefinedTray()) {
            predefinedPieceTray = &saved->predefinedTray().pieces;
        }
        // The session shares this record with the saved entity rather than getting a copy, so the
        // two writes after the hand-over reach the running session as well.
        const std::shared_ptr<GameSessionData>& record = saved->savedLevel().sessionData;
        if (gameContext->hasGameSession()) {
            gameContext->ReplaceGameSession(record);
        } else {
            gameContext->SetGameSession(record);
        }
        record->startType = "resumegame";
        // The id from the command replaces whatever level the save named.
        record->levelId = id;
    } else {
        // A save without session data counts as no save, so its score is not restored below
        // either.
        saved = nullptr;
        CreateGameSession(id);
    }
    // Both branches above have set a game session by now, which is why it is used without a null
    // check.
    GameEntity* session = gameContext->gameSessionEntity();
    const std::shared_ptr<GameSessionData>& data = session->gameSession().data;

    if (GameServices::Has<IPersistencyService>() && PlayerUtils::IsTutorialEnabled() &&
        !PlayerUtils::IsTutorialCompleted()) {
        // A tray from the save takes precedence, so resuming during the tutorial does not deal the
        // tutorial's pieces again.
        if (predefinedPieceTray == nullptr) {
            ConfigEntity* tutorial = ConfigManager::GetConfigEntity(kTutorialConfig);
            if (tutorial != nullptr && tutorial->hasPredefinedTray()) {
                predefinedPieceTray = &tutorial->predefinedTray().pieces;
            }
        }
        // The opening step belongs to a game without moves; one resumed after its first move only
        // gets the tutorial flag.
        if (data->movesCount == 0) {
            using Corvane::Framework::Services::Tutorial::TutorialPanel;
            if (TutorialPanel* panel = TutorialPanel::Instance(); panel != nullptr && panel->popup) {
                panel->popup->gameObject()->SetActive(true);
            }
            if (auto tutorialService = GameServices::Find<ITutorialService>()) {
                // The tutorial service logs a step it cannot show; the game starts either way.
                (void)tutorialService->TriggerStepWithEventName(kFirstGameStart);
            }
        }
        gameContext->isTutorialEnabled(true);
    }

    CreateBoard(pieceConfig, level != nullptr && level->hasTileConfig() ? &level->tileConfig() : nullptr,
                predefinedPieceTray);

    // Only a resumed game brings a score; a new one starts at 0.
    const std::int64_t score = saved != nullptr && saved->hasScore() ? saved->score().value : 0;
    // The session entity can still carry the Score of the game before, which is then replaced.
    if (session->hasScore()) {
        session->ReplaceScore(score);
    } else {
        session->AddScore(score);
    }
    session->isScorable(true);

    AnalyticsGameUtils::SendStartEvent();
    // Empties the polled group; otherwise the level would be loaded again at the next Execute.
    command->Destroy();
    // Comes last, so listeners find the board, session and score of the new level.
    Corvane::Framework::Core::EventSystem::EventDispatcher::DispatchEvent(
        kTurnCompleted, Corvane::Framework::Core::EventSystem::EventPayload{});
}

void LoadLevelSystem::CreateGameSession(const std::string& levelId) {
    auto data = std::make_shared<GameSessionData>();
    data->startType = "startgame";
    data->levelId = levelId;
    if (auto db = GameServices::Find<IPersistencyService>()) {
        // Counts the games started: a stored 4 makes this game 5, and a missing entry makes it 1.
        // The new value is written back at once, so a game that is never finished still uses up
        // its number. Resumed games do not come through here and keep the index in their record.
        data->gameIndex = db->GetInt(Constants::DBKeys::GAME_INDEX, 0) + 1;
        db->SetInt(Constants::DBKeys::GAME_INDEX, data->gameIndex, true);
    } else {
        data->gameIndex = 1;
    }
    if (gameContext->hasGameSession()) {
        gameContext->ReplaceGameSession(data);
    } else {
        gameContext->SetGameSession(data);
    }
}

void LoadLevelSystem::CreateBoard(const PieceConfigComponent* pieceConfig,
                                  const TileConfigComponent* tileConfig,
                                  const std::vector<std::optional<PieceBlock>>* predefinedPieceTray) {
    // Without tiles neither board nor tray is made, and the camera keeps its size.
    if (tileConfig == nullptr) {
        Engine::Debug::LogError("The level has no TileConfig: no board is made");
        return;
    }
    EntityService& factory = EntityService::singleton();
    GameEntity* board = factory.CreateBoard(tileConfig->size, &tileConfig->tiles);
    GameEntity* tray = factory.CreatePieceTray();
    if (tray != nullptr && predefinedPieceTray != nullptr) {
        // Only attaches the list; the slots are filled from it by the next refill.
        tray->AddPredefinedTray(*predefinedPieceTray);
    }
    if (board != nullptr && board->hasGrid() && pieceConfig != nullptr) {
        for (const PieceConfigBlock& block : pieceConfig->blocks) {
            const auto& cells = board->grid().array;
            const int x = block.position.x();
            const int y = block.position.y();
            // Must come before the cell is read, since positions come from config or save data and
            // may lie outside this board.
            if (x < 0 || y < 0 || x >= cells.width() || y >= cells.height()) {
                Engine::Debug::LogWarning("A starting block at " + block.position.ToString() +
                                          " lies outside the board and is dropped");
                continue;
            }
            // The entity already in the cell stays and the later entry is dropped.
            if (cells(x, y)) {
                Engine::Debug::LogWarning("A starting block at " + block.position.ToString() +
                                          " lands on a taken cell and is dropped");
                continue;
            }
            (void)factory.CreateBlock(board, block.type, block.position, block.color);
        }
    }

    // The longer side decides, so an 8 by 10 board counts as 10. A board two cells over the base
    // size with tiles 1 wide gives an extra of 2: the camera size grows by 2 and the tray moves
    // down by 2.
    const int n = std::max(tileConfig->size.x(), tileConfig->size.y());
    float extra = 0.0f;
    if (static_cast<float>(n) > Constants::Game::BASE_GRID_SIZE) {
        ConfigEntity* boardConfig = ConfigManager::GetConfigEntity(kBoardConfig);
        const float tileWidth = boardConfig != nullptr && boardConfig->hasGridConfig()
                                    ? boardConfig->gridConfig().tileSize.x
                                    : 1.0f;
        extra = (static_cast<float>(n) - Constants::Game::BASE_GRID_SIZE) * tileWidth;
    }
    if (GameEntity* camera = gameContext->cameraEntity()) {
        const float multiplier = camera->hasOrthographic() ? camera->orthographic().multiplier : 1.0f;
        // Built from the base size and not from the current one, so a small level loaded after a
        // large one gets the normal view back. Only the multiplier is carried over.
        camera->ReplaceOrthographic(Constants::Game::BASE_CAMERA_ORTOGRAPHIC_SIZE + extra, 1.0f, multiplier);
    }
    if (tray != nullptr && tray->hasPosition()) {
        Vector3 position = tray->position().value;
        // Follows the enlarged view, which keeps the tray clear of the bigger board.
        position.y -= extra;
        tray->ReplacePosition(position);
    }
}
