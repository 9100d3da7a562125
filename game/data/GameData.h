#pragma once

#include <filesystem>

// Where the build put the game's resources: the authored files of game/data/Resources together
// with the synthesised sounds under Audio/. Programs started from the build tree (tests, the
// benchmark) point the engine's resource folder here; the game itself finds the same tree in the
// folder "Resources" next to its executable.
class GameData {
public:
    static std::filesystem::path ResourceFolder();
};
