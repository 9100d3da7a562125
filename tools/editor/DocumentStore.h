#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Corvane::Tessara::LevelEditor {

// Where the editor keeps what it saves: the game's own resource folder (Engine::Resources), so
// that the game reads a saved level as the text resource "Data/Levels/<id>" and the pieces as
// "Data/PieceConfig". Every file is replaced through a temporary file in its folder and a rename,
// so that a save cut short leaves the old file or the new one, never a torn one.
class DocumentStore {
public:
    // The resource path of a level ("Data/Levels/<id>").
    static std::string LevelResourcePath(std::string_view levelId);
    // The files: <resource folder>/Data/Levels/<id>.json and <resource folder>/Data/PieceConfig.json.
    static std::filesystem::path LevelFile(std::string_view levelId);
    static std::filesystem::path PieceConfigFile();

    // Whether the id may become part of a path: not empty, only ASCII letters, digits, '_' and '-'.
    [[nodiscard]] static bool IsPlainId(std::string_view id);

    // Writes the level document as Data/Levels/<id>.json. An id that is not plain is refused with
    // a warning naming it; false then, and on a failed write (error line).
    [[nodiscard]] static bool SaveLevel(std::string_view levelId, std::string_view text);
    // Writes the piece document as Data/PieceConfig.json; false on a failed write (error line).
    [[nodiscard]] static bool SavePieces(std::string_view text);

    // Replaces the file by the text (temporary file, flushed, renamed over it, the folder flushed),
    // creating its folder when needed, and removes temporaries that earlier saves cut short left
    // beside it. Logs "Saved <file>" on success; an error line and false otherwise.
    [[nodiscard]] static bool WriteFile(const std::filesystem::path& file, std::string_view text);
};

}  // namespace Corvane::Tessara::LevelEditor
