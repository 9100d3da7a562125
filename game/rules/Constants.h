/*
 * Holds compile-time values in nested classes that serve as named scopes and have no state of
 * their own. The entity-building code takes its prefab paths, the piece scale and the default
 * animation branch from here. Most values are string literals that must match names kept
 * elsewhere, such as resources, saved keys or sound ids, so changing one means changing its
 * counterpart as well.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// The game's named constants: persisted keys, resource paths, game values, themes, animation
// timings and the sound ids of the sound map.
class Constants {
public:
    // Keys of the persisted game data.
    class DBKeys {
    public:
        // Data already stored under a key is not found under a changed one, so renaming these
        // values cuts off existing saves.
        static constexpr const char* GAME_INDEX = "game_index";
        static constexpr const char* SAVE_GAME = "savegame";
    };

    // Resource paths of the configuration files and view templates.
    class ResourceKeys {
    public:
        // The folder values end in a slash, so a name can be appended directly: "Data/Levels/" and
        // "default" give "Data/Levels/default".
        static constexpr const char* DATA_FOLDER = "Data/";
        static constexpr const char* PREFAB_FOLDER = "Prefabs/";
        static constexpr const char* LEVEL_FOLDER = "Data/Levels/";
        // The full paths repeat the folder text, because const char* constants cannot be joined
        // with +. A change to a folder value has to be made in these lines too.
        static constexpr const char* GRID_DATA_CONFIG = "Data/GridConfig";
        static constexpr const char* BLOCK_DATA_CONFIG = "Data/BlockConfig";
        static constexpr const char* PIECE_DATA_CONFIG = "Data/PieceConfig";
        static constexpr const char* TILE_DATA_CONFIG = "Data/TileConfig";
        static constexpr const char* SCORE_CONFIG = "Data/ScoreConfig";
        static constexpr const char* ADS_CONFIG = "Data/AdsConfig";
        static constexpr const char* TUTORIAL_CONFIG = "Data/TutorialConfig";
        // Shared by the board and the piece tray, whereas a piece has its own prefab below.
        static constexpr const char* GAME_ELEMENT_PREFAB = "Prefabs/GameElement";
        static constexpr const char* PIECE_PREFAB = "Prefabs/Piece";
    };

    class Game {
    public:
        static constexpr const char* DEFAULT_LEVEL = "default";
        // CreatePiece applies this on all three axes to the piece, while the blocks in it are
        // created at scale 1.
        static constexpr float PIECE_SCALE = 0.6f;
        static constexpr float SELECTED_PIECE_BLOCK_SCALE = 0.92f;
        static constexpr float BASE_CAMERA_ORTOGRAPHIC_SIZE = 10.3f;
        static constexpr float BASE_GRID_SIZE = 10.0f;
        static constexpr const char* PREDEFINED_PIECE_TRAY__RANDOM = "random";
        static constexpr const char* PREDEFINED_PIECE_TRAY__VALID = "valid";
        static constexpr int COLOR_MATCH_AMOUNT = 3;
        static constexpr int RATE_US_POPUP_DISPLAY_COUNT = 31;
    };

    class Theme {
    public:
        // A theme joins the cycling only through its entry in THEMES, so a constant added here
        // needs one there too.
        static constexpr const char* DEFAULT_THEME = "LightTheme";
        static constexpr const char* DARK_THEME = "DarkTheme";
        // The themes in the order the theme buttons cycle through them.
        static inline const std::vector<std::string> THEMES{DEFAULT_THEME, DARK_THEME};
    };

    class Animation {
    public:
        // Same text as DEFAULT_LEVEL but an unrelated value: this one names the branch given to a
        // particle's animation.
        static constexpr const char* DEFAULT_BRANCH = "default";
        static constexpr float PLACED_DURATION = 0.15f;
        static constexpr float DESTROYED_DURATION = 0.25f;
        // One unit in the last place below 0.2 and 0.1: the durations as the scene data holds them.
        static constexpr float HOLD_ANIMATION_DURATION = std::bit_cast<float>(std::uint32_t{0x3E4CCCCC});
        // Given as bits because the literal 0.1f rounds to 0x3DCCCCCD, one step higher. Writing it
        // as a plain decimal such as 0.1f would change the value, and so possibly the frame on
        // which a summed timer reaches it; the same holds for 0.2f above.
        static constexpr float RETURN_ANIMATION_DURATION = std::bit_cast<float>(std::uint32_t{0x3DCCCCCC});
        static constexpr float SQUARE_DELAY = 0.05f;
    };

    // The sound ids of the audio service's sound map.
    class Audio {
    public:
        static constexpr const char* GAME_OVER = "game_over";
        static constexpr const char* GAME_OVER_HISCORE = "game_over_hiscore";
        static constexpr const char* HISCORE = "hiscore";
        static constexpr const char* PLAY = "play";
        static constexpr const char* UI_TAP = "ui_tap";
        // The numbered ids run from 1 to 13 without a gap and consist of the group name, an
        // underscore and the number: "line_cleared" and 4 give "line_cleared_4".
        static constexpr const char* LINE_CLEARED_1 = "line_cleared_1";
        static constexpr const char* LINE_CLEARED_2 = "line_cleared_2";
        static constexpr const char* LINE_CLEARED_3 = "line_cleared_3";
        static constexpr const char* LINE_CLEARED_4 = "line_cleared_4";
        static constexpr const char* LINE_CLEARED_5 = "line_cleared_5";
        static constexpr const char* LINE_CLEARED_6 = "line_cleared_6";
        static constexpr const char* LINE_CLEARED_7 = "line_cleared_7";
        static constexpr const char* LINE_CLEARED_8 = "line_cleared_8";
        static constexpr const char* LINE_CLEARED_9 = "line_cleared_9";
        static constexpr const char* LINE_CLEARED_10 = "line_cleared_10";
        static constexpr const char* LINE_CLEARED_11 = "line_cleared_11";
        static constexpr const char* LINE_CLEARED_12 = "line_cleared_12";
        static constexpr const char* LINE_CLEARED_13 = "line_cleared_13";
        static constexpr const char* NEW_PIECE_TRAY = "new_piece_tray";
        static constexpr const char* PIECE_PLACED = "piece_placed";
        static constexpr const char* PIECE_PLACING_FAILED = "piece_placing_failed";
        static constexpr const char* PIECE_PICKED_UP = "piece_picked_up";
    };

    // The sound groups of the sound map.
    class AudioGroup {
    public:
        // Also the common prefix of the numbered line_cleared ids, so the two have to be renamed
        // together.
        static constexpr const char* LINE_CLEARED = "line_cleared";
    };
};
