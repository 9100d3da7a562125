/*
 * Hands out the resource folder's path that the build compiles in.
 */
#include "game/data/GameData.h"

std::filesystem::path GameData::ResourceFolder() {
    return TESSARA_GAME_RESOURCES_DIR;
}
