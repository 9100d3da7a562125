#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine::Sdl {

// Writes 8-bit RGBA pixels as a PNG file, made for screenshots: each row filtered by its left
// neighbour (flat areas become runs of zeros) and compressed at zlib's fastest level, in horizontal
// bands on several threads whose streams join into the one zlib stream the format wants.
class PngWriter {
public:
    // pixels: height rows of width RGBA pixels (4 bytes each, red first), rows pitch bytes apart.
    // False, with the reason in error, when there is nothing to write or the file cannot be written.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const std::uint8_t* pixels, int width,
                                    int height, int pitch, std::string& error);
};

}  // namespace Engine::Sdl
