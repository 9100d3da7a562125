/*
 * Chooses the file for regular or bold text, asking the disk for a bold sibling only at a font's
 * first bold request.
 */
#include "engine/sdl/SdlFontFaces.h"

#include <system_error>

namespace Engine::Sdl {

SdlFontFaces::Face SdlFontFaces::FaceFor(const std::filesystem::path& file, bool bold) {
    if (!bold) {
        return {&file, false};
    }
    auto it = bold_.find(file.native());
    if (it == bold_.end()) {
        std::filesystem::path sibling = file;
        sibling.replace_filename(file.stem().string() + "-Bold" + file.extension().string());
        std::error_code ec;
        // With an error code, a failed lookup counts as no sibling instead of throwing.
        it = bold_.emplace(file.native(), std::filesystem::is_regular_file(sibling, ec) ? sibling : file)
                 .first;
    }
    return {&it->second, it->second == file};
}

}  // namespace Engine::Sdl
