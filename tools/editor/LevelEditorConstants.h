#pragma once

namespace Corvane::Tessara::LevelEditor {

// Where the editor finds the game's configuration files.
class LevelEditorConstants {
public:
    // The text resource of the piece file, which the piece menu and the piece rows read.
    static constexpr const char* PIECE_CONFIG_RESOURCE_PATH = "Data/PieceConfig";
    // The same file's place under the project's data folder.
    static constexpr const char* PIECE_CONFIG_PATH = "/Resources/Data/PieceConfig.json";
    static constexpr const char* POWERUP_CONFIG_RESOURCE_PATH = "Data/PowerupConfig";
};

}  // namespace Corvane::Tessara::LevelEditor
