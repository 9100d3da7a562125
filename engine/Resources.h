#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/AudioClip.h"
#include "engine/DataAsset.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"

namespace Engine {

// The game's resources, by path below the resource folder, written with '/' and without the file's
// extension ("Data/GridConfig" is Data/GridConfig.json). A missing resource gives nullptr, silently;
// a file that is there but cannot be read as the asked type gives nullptr and an error line.
// Resource paths often come from data files, so a path that is absolute or climbs out of the folder
// with a ".." segment is refused (nullptr and an error line) before any file is touched.
class Resources {
public:
    // The folder set with SetFolder, else the folder "Resources" next to the executable.
    static std::filesystem::path folder();
    // An empty path goes back to the default.
    static void SetFolder(std::filesystem::path folder);

    // Whether the path may name a resource: not empty, relative, no ".." segment, no NUL.
    static bool IsSafePath(std::string_view path);

    // Text: .txt, .json, .md, .csv, .xml or .bytes, in that order.
    static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
    // A JSON data asset (.json).
    static std::shared_ptr<const DataAsset> LoadData(std::string_view path);
    // A PNG picture (.png); the sprite keeps the encoded file and its pixel size.
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
    // A WAV sound (.wav).
    static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
    // A TrueType or OpenType font (.ttf, .otf).
    static std::shared_ptr<const Font> LoadFont(std::string_view path);

    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(path);
        } else if constexpr (std::is_same_v<T, DataAsset>) {
            return LoadData(path);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return LoadSprite(path);
        } else if constexpr (std::is_same_v<T, AudioClip>) {
            return LoadAudioClip(path);
        } else {
            static_assert(std::is_same_v<T, Font>, "no resource loader for this type");
            return LoadFont(path);
        }
    }

    // The file of a resource: the path itself when it names a file, else the path with the first of
    // the extensions (".json") that names one; nullopt when none does or the path is refused.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::span<const std::string_view> extensions);
};

}  // namespace Engine
