/*
 * Turns a font, size and character into pixel widths and line heights by scaling metrics taken at
 * one large size. IndexOf maps a file to a slot in fonts_, and Advance and LineHeight go through
 * it, falling back to rough fractions of the size when no font opens. The const methods fill
 * mutable caches without locking, so calls on one instance must not overlap across threads.
 */
#include "engine/sdl/SdlTextMeasurer.h"

#include <cmath>

#include "engine/Debug.h"

namespace Engine::Sdl {

namespace {

constexpr std::uint32_t kNoFont = UINT32_MAX;

// The font index takes the high 32 bits and the character the low ones, so pairs cannot collide:
// index 2 with 'A' (0x41) gives 0x200000041.
std::uint64_t Key(std::uint32_t font, char32_t codePoint) {
    return static_cast<std::uint64_t>(font) << 32 | static_cast<std::uint64_t>(codePoint);
}

bool Measurable(float size) {
    return std::isfinite(size) && size > 0.0f;
}

}  // namespace

SdlTextMeasurer::SdlTextMeasurer(std::filesystem::path defaultFont) : defaultFont_(std::move(defaultFont)) {}

SdlTextMeasurer::~SdlTextMeasurer() {
    // Fonts must close while SDL_ttf still runs; left to member destruction they would go after
    // TTF_Quit.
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
    if (TTF_Font* font = ttfStarted_ ? TTF_OpenFont(file.c_str(), kReferenceSize) : nullptr) {
        TTF_SetFontHinting(font, SdlFontFaces::kHinting);
        index = static_cast<std::uint32_t>(fonts_.size());
        fonts_.push_back(
            {std::unique_ptr<TTF_Font, FontDeleter>(font), static_cast<float>(TTF_FontLineSkip(font))});
    } else if (file != defaultFont_) {
        // The default's index is then stored under this file's name too, so a failing file is
        // tried only once. The recursion stops there, since the default has no fallback of its
        // own.
        index = IndexOf(defaultFont_);
    }
    indices_.emplace(file.native(), index);
    return index;
}

float SdlTextMeasurer::Advance(const Font* font, float size, bool bold, char32_t codePoint) const {
    if (!Measurable(size)) {
        return 0.0f;
    }
    const SdlFontFaces::Face face = faces_.FaceFor(font ? font->file() : defaultFont_, bold);
    const std::uint32_t index = IndexOf(*face.file);
    if (index == kNoFont) {
        return size * 0.5f;
    }
    const std::uint64_t key = Key(index, codePoint);
    auto it = advances_.find(key);
    if (it == advances_.end()) {
        // An emboldened regular face is drawn with the regular face's advances.
        float advance = kReferenceSize * 0.5f;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, pen = 0;
        if (TTF_GlyphMetrics32(fonts_[index].font.get(), static_cast<Uint32>(codePoint), &minX, &maxX, &minY,
                               &maxY, &pen) == 0) {
            advance = static_cast<float>(pen);
        }
        if (advances_.size() >= kMaxAdvances) {
            advances_.clear();
        }
        it = advances_.emplace(key, advance).first;
    }
    // A pen advance of 600 at the reference size of 1000 becomes 12 at size 20.
    return it->second * size / kReferenceSize;
}

float SdlTextMeasurer::LineHeight(const Font* font, float size) const {
    if (!Measurable(size)) {
        return 0.0f;
    }
    const std::uint32_t index = IndexOf(font ? font->file() : defaultFont_);
    if (index == kNoFont) {
        return size * 1.2f;
    }
    return fonts_[index].lineSkip * size / kReferenceSize;
}

}  // namespace Engine::Sdl
