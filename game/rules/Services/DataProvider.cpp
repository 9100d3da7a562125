/*
 * Loads the configuration files at start and turns the player context into a saved-game text and
 * back. SaveGame gathers the profile and the saved levels into a SaveData record and stores its
 * JSON under one key; LoadGame parses that text, migrates its data and keeps the record in
 * currentData. The two meet there: a later save takes its creation date from currentData, so
 * LoadGame has to run before the first save for the original date to survive.
 */
#include "game/rules/Services/DataProvider.h"

#include <exception>

#include "base/DateTime.h"
#include "ecs/IComponent.h"
#include "engine/Application.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/MigrationManager.h"

namespace {

constexpr const char* kDebugColor = "00BFFF";

// These lists decide what is written: a component of the entity that is not named here is left out
// of the save.
const EntityExtensions::ComponentTypes& PlayerComponents() {
    static const EntityExtensions::ComponentTypes types{
        &Ecs::ComponentType::Of<LevelScoresComponent>(), &Ecs::ComponentType::Of<TimerComponent>(),
        &Ecs::ComponentType::Of<PlayedLevelsComponent>(), &Ecs::ComponentType::Of<ThemeComponent>(),
        &Ecs::ComponentType::Of<PlayerDataComponent>()};
    return types;
}

const EntityExtensions::ComponentTypes& SavedLevelComponents() {
    static const EntityExtensions::ComponentTypes types{
        &Ecs::ComponentType::Of<SavedLevelComponent>(), &Ecs::ComponentType::Of<PieceConfigComponent>(),
        &Ecs::ComponentType::Of<PredefinedTrayComponent>(), &Ecs::ComponentType::Of<ScoreComponent>()};
    return types;
}

}  // namespace

// The size must match the list: a missing entry would leave a null pointer at the end, which Start
// would pass on to LoadFile.
const char* const DataProvider::ConfigFiles[7] = {
    Constants::ResourceKeys::GRID_DATA_CONFIG,  Constants::ResourceKeys::TILE_DATA_CONFIG,
    Constants::ResourceKeys::BLOCK_DATA_CONFIG, Constants::ResourceKeys::PIECE_DATA_CONFIG,
    Constants::ResourceKeys::SCORE_CONFIG,      Constants::ResourceKeys::ADS_CONFIG,
    Constants::ResourceKeys::TUTORIAL_CONFIG,
};

void DataProvider::Start() {
    for (const char* path : ConfigFiles) {
        ConfigManager::LoadFile(path);
    }
}

std::string DataProvider::Now() {
    return Base::Clock::LocalNow().ToString();
}

void DataProvider::SaveGame() {
    if (hasGDPRRemoveCall) {
        return;
    }
    PlayerContext& player = Contexts::sharedInstance().player();
    if (!player.isPlayerData()) {
        Dbg::Log("No profile yet: the saved game is left as it is", kDebugColor);
        return;
    }
    const std::string now = Now();
    // The creation date is carried over from the loaded record, while a record without one, or no
    // record at all, takes the current time. Now() is read once, so a brand new save has equal
    // creation and save dates.
    SaveData record(Engine::Application::version(), now,
                    currentData && !currentData->createDate.empty() ? currentData->createDate : now);
    record.AddData("player", EntityExtensions::ToDictText(*player.playerDataEntity(), PlayerComponents()));
    record.AddData("savedLevels", EntityExtensions::ToListText(player.GetGroup(PlayerMatcher::SavedLevel()),
                                                               SavedLevelComponents()));
    const std::string text = record.ToJson();
    // Checked first so that the long text is not joined when logging is off.
    if (Dbg::isLoggable) {
        Dbg::Log("Saved: " + text, kDebugColor);
    }
    GameServices::DB()->SetString(Constants::DBKeys::SAVE_GAME, text, true);
}

std::shared_ptr<SaveData> DataProvider::LoadGame() {
    const std::string text = GameServices::DB()->GetString(Constants::DBKeys::SAVE_GAME, "");
    if (Dbg::isLoggable) {
        Dbg::Log("Loaded: " + text, kDebugColor);
    }
    if (text.empty()) {
        return nullptr;
    }
    // Declared outside the try block because the record is still needed after parsing.
    std::shared_ptr<SaveData> record;
    try {
        record = std::make_shared<SaveData>(SaveData::FromJson(text));
    } catch (const std::exception& e) {
        logger().Error("The saved game cannot be read: {0}", std::string(e.what()));
        return nullptr;
    }
    // Assigned only after a successful parse. It shares the object with record, so the migrated
    // data stored below shows up in currentData as well.
    currentData = record;
    // The data is moved out of the record and is missing from it until the result of Execute is
    // put back.
    MigrationManager migration(record->version, std::move(record->data));
    record->data = migration.Execute([this] { logger().Error("Migration Failed"); });
    return record;
}

// The date may be an empty string when the loaded record had none; nullopt means only that no
// record is held.
std::optional<std::string> DataProvider::GetSaveCreateDate() const {
    if (!currentData) {
        return std::nullopt;
    }
    return currentData->createDate;
}

std::shared_ptr<DataProvider> GameServices::DataProvider() {
    return Get<::DataProvider>();
}
