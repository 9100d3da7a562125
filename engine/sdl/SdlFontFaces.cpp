#include "engine/sdl/SdlFontFaces.h"

#include <system_error>

namespace Engine::Sdl {

SdlFontFaces::Face SdlFontFaces::FaceFor(const std::filesystem::path& file, bool bold) {
    if (!bold) {
        return {&file, false};
    }
    auto [it, added] = bold_.try_emplace(file.string());
    if (added) {
        std::filesystem::path sibling = file;
        sibling.replace_filename(file.stem().string() + "-Bold" + file.extension().string());
        std::error_code ec;
        it->second = std::filesystem::is_regular_file(sibling, ec) ? sibling : file;
    }
    return {&it->second, it->second == file};
}

}  // namespace Engine::Sdl
