#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <unordered_map>

namespace Engine::Sdl {

// The file a label's text is drawn (and measured) in: the font's own file, and for bold text its
// bold sibling beside it ("DejaVuSans-Bold.ttf" for "DejaVuSans.ttf") where there is one. Without a
// sibling, bold text is the regular face emboldened by SDL_ttf (TTF_STYLE_BOLD), which draws with
// the regular face's advances. What the folder holds is looked up once per font file.
//
// Every font is drawn and measured with light hinting (kHinting): glyphs are fitted to the pixel
// grid vertically only, so a text's width grows linearly with its size.
class SdlFontFaces {
public:
    static constexpr int kHinting = TTF_HINTING_LIGHT;

    struct Face {
        const std::filesystem::path* file = nullptr;
        // Bold without a bold file: TTF_STYLE_BOLD on the regular face.
        bool emboldened = false;
    };

    // Valid until the next call.
    Face FaceFor(const std::filesystem::path& file, bool bold);
    void Clear() { bold_.clear(); }

private:
    // By regular file: its bold sibling, or the regular file itself when there is none.
    std::unordered_map<std::string, std::filesystem::path> bold_;
};

}  // namespace Engine::Sdl
