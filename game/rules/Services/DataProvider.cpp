#include "game/rules/Services/DataProvider.h"

#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"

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

// The saved game's record, its blob under "savegame" and its migration come with the saved-game
// code; until then there is nothing to write (and, after the delete-data callback, nothing may
// be written) and nothing to read.
void DataProvider::SaveGame() {}

void DataProvider::LoadGame() {}

std::shared_ptr<DataProvider> GameServices::DataProvider() {
    return Get<::DataProvider>();
}
