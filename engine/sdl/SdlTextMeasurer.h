#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/UI/TextLayout.h"
#include "engine/sdl/SdlFontFaces.h"

namespace Engine::Sdl {

// Measures the UI's text with SDL_ttf in the faces SdlTextPainter draws it in, so that the UI's
// layout (line breaks, alignment, automatic sizes) and its link hit-tests match the drawn text.
// SdlPlatform installs one (TextLayout::SetMeasurer) while it is open.
//
// Text is measured once at kReferenceSize pixels and scaled linearly: SDL_ttf with light hinting
// (SdlFontFaces::kHinting, which the painter draws with too) keeps horizontal advances unhinted, so a run
// drawn at any pixel size is as wide as measured to within about a pixel, whatever the canvas's scale. A line
// is the font's line skip. A font that cannot be opened is measured as the default font (labels in it are not
// drawn; SdlTextPainter reports it). Advances are kept per face and character; the store is emptied when it
// grows past kMaxAdvances.
class SdlTextMeasurer final : public ITextMeasurer {
public:
    static constexpr std::size_t kMaxAdvances = 1 << 16;
    static constexpr int kReferenceSize = 1000;

    explicit SdlTextMeasurer(std::filesystem::path defaultFont);
    ~SdlTextMeasurer() override;
    SdlTextMeasurer(const SdlTextMeasurer&) = delete;
    SdlTextMeasurer& operator=(const SdlTextMeasurer&) = delete;

    // Starts SDL_ttf and opens the default font; false with an error line when it cannot.
    [[nodiscard]] bool Open();

    float Advance(const Font* font, float size, bool bold, char32_t codePoint) const override;
    float LineHeight(const Font* font, float size) const override;

    std::size_t cachedAdvances() const { return advances_.size(); }
    std::size_t openFonts() const { return fonts_.size(); }

private:
    struct FontDeleter {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    // One font per file at the reference size, with its line skip.
    struct OpenFont {
        std::unique_ptr<TTF_Font, FontDeleter> font;
        float lineSkip = 0.0f;
    };

    // The index of the file's font, opened on first sight; the default font's when the file cannot
    // be opened; UINT32_MAX when neither can.
    std::uint32_t IndexOf(const std::filesystem::path& file) const;

    std::filesystem::path defaultFont_;
    bool ttfStarted_ = false;
    mutable SdlFontFaces faces_;
    mutable std::unordered_map<std::string, std::uint32_t> indices_;  // by file
    mutable std::vector<OpenFont> fonts_;                             // by index; empty: cannot open
    mutable std::unordered_map<std::uint64_t, float> advances_;
    mutable std::unordered_map<std::uint64_t, float> lineHeights_;
};

}  // namespace Engine::Sdl
