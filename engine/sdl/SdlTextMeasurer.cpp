#include "engine/sdl/SdlTextMeasurer.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"

namespace Engine::Sdl {

namespace {

constexpr std::uint32_t kNoFont = UINT32_MAX;
// Sizes are measured up to this many pixels (and scaled beyond).
constexpr int kMaxPixelSize = 4095;

// The whole pixel size a size is measured at; 0 for a size that measures nothing.
int PixelSize(float size) {
    if (!std::isfinite(size) || size <= 0.0f) {
        return 0;
    }
    return static_cast<int>(std::clamp<long>(std::lround(size), 1, kMaxPixelSize));
}

std::uint64_t Key(std::uint32_t font, int size, char32_t codePoint) {
    return static_cast<std::uint64_t>(font) << 33 | static_cast<std::uint64_t>(size) << 21 |
           (static_cast<std::uint64_t>(codePoint) & 0x1FFFFF);
}

}  // namespace

SdlTextMeasurer::SdlTextMeasurer(std::filesystem::path defaultFont) : defaultFont_(std::move(defaultFont)) {}

SdlTextMeasurer::~SdlTextMeasurer() {
    fonts_.clear();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

bool SdlTextMeasurer::Open() {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            Debug::LogError(std::string("Text cannot be measured: SDL_ttf does not start: ") +
                            TTF_GetError());
            return false;
        }
        ttfStarted_ = true;
    }
    if (IndexOf(defaultFont_) == kNoFont) {
        Debug::LogError("Text cannot be measured: the default font " + defaultFont_.string() +
                        " cannot be read (" + TTF_GetError() + ")");
        return false;
    }
    return true;
}

std::uint32_t SdlTextMeasurer::IndexOf(const std::filesystem::path& file) const {
    if (auto it = indices_.find(file.native()); it != indices_.end()) {
        return it->second;
    }
    std::uint32_t index = kNoFont;
    if (TTF_Font* font = ttfStarted_ ? TTF_OpenFont(file.c_str(), kOpenSize) : nullptr) {
        index = static_cast<std::uint32_t>(fonts_.size());
        fonts_.push_back({std::unique_ptr<TTF_Font, FontDeleter>(font), kOpenSize});
    } else if (file != defaultFont_) {
        index = IndexOf(defaultFont_);
    }
    indices_.emplace(file.native(), index);
    return index;
}

TTF_Font* SdlTextMeasurer::Sized(std::uint32_t index, int size) const {
    OpenFont& open = fonts_[index];
    if (open.size != size) {
        if (TTF_SetFontSize(open.font.get(), size) != 0) {
            open.size = 0;
            return nullptr;
        }
        open.size = size;
    }
    return open.font.get();
}

float SdlTextMeasurer::Advance(const Font* font, float size, bool bold, char32_t codePoint) const {
    const int pixels = PixelSize(size);
    if (pixels == 0) {
        return 0.0f;
    }
    const SdlFontFaces::Face face = faces_.FaceFor(font ? font->file() : defaultFont_, bold);
    const std::uint32_t index = IndexOf(*face.file);
    if (index == kNoFont) {
        return size * 0.5f;
    }
    const std::uint64_t key = Key(index, pixels, codePoint);
    auto it = advances_.find(key);
    if (it == advances_.end()) {
        // An emboldened regular face is drawn with the regular face's advances.
        float advance = static_cast<float>(pixels) * 0.5f;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, pen = 0;
        TTF_Font* sized = Sized(index, pixels);
        if (sized && TTF_GlyphMetrics32(sized, static_cast<Uint32>(codePoint), &minX, &maxX, &minY, &maxY,
                                        &pen) == 0) {
            advance = static_cast<float>(pen);
        }
        if (advances_.size() >= kMaxAdvances) {
            advances_.clear();
        }
        it = advances_.emplace(key, advance).first;
    }
    return it->second * size / static_cast<float>(pixels);
}

float SdlTextMeasurer::LineHeight(const Font* font, float size) const {
    const int pixels = PixelSize(size);
    if (pixels == 0) {
        return 0.0f;
    }
    const std::uint32_t index = IndexOf(font ? font->file() : defaultFont_);
    if (index == kNoFont) {
        return size * 1.2f;
    }
    const std::uint64_t key = Key(index, pixels, 0);
    auto it = lineHeights_.find(key);
    if (it == lineHeights_.end()) {
        TTF_Font* sized = Sized(index, pixels);
        const float skip =
            sized ? static_cast<float>(TTF_FontLineSkip(sized)) : static_cast<float>(pixels) * 1.2f;
        it = lineHeights_.emplace(key, skip).first;
    }
    return it->second * size / static_cast<float>(pixels);
}

}  // namespace Engine::Sdl
