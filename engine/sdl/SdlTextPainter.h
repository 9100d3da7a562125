#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math/Rect.h"
#include "engine/Rendering/LabelData.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TextRun.h"

namespace Engine::Sdl {

// Draws labels with SDL_ttf: lays their runs out in a rectangle (word wrap, explicit line breaks,
// alignment, auto-size) and draws each line's runs in their colours, underlined where asked.
//
// Layout: words are kept whole; with wordWrap a word that would pass the right edge starts a new
// line (a word wider than the rectangle overflows it), and the spaces where a line was broken are
// not drawn. Lines are fontSize-point lines of the font (one point is one pixel). Horizontally a
// line sits at the left (Left, Justified, Flush), in the middle (Center, CenterGeoAligned) or at
// the right (Right); vertically the block of lines sits at the top (Top), in the middle (Middle,
// Geometry), at the bottom (Bottom), with its first baseline in the middle (Baseline) or with the
// top of its first line's capitals in the middle (Capline). Text is not clipped to the rectangle.
// With autoSize the size is the largest whole size in [fontSizeMin, fontSizeMax] at which every
// line fits the rectangle (else fontSizeMin).
//
// Rendered runs are kept as textures while they are drawn every frame; a run not drawn in a frame
// is freed at the start of the frame after it, so changing texts keep memory flat.
class SdlTextPainter {
public:
    // Where Debian's fonts-dejavu-core puts the default font.
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    SdlTextPainter() = default;
    ~SdlTextPainter() { Close(); }
    SdlTextPainter(const SdlTextPainter&) = delete;
    SdlTextPainter& operator=(const SdlTextPainter&) = delete;

    // Starts SDL_ttf and opens the default font (for labels without a font of their own). A default
    // font that is missing or unreadable is an error line naming the file and the package that
    // provides it, and false.
    [[nodiscard]] bool Open(SDL_Renderer* renderer, const std::filesystem::path& defaultFont);
    // Frees every text texture and font and stops SDL_ttf.
    void Close();
    bool isOpen() const { return renderer_ != nullptr; }

    // Frees what the previous frame did not draw.
    void BeginFrame();

    // Draws the label in the rectangle (screen pixels, y up, on a canvas canvasHeight pixels high),
    // every colour's alpha multiplied by alpha. Without runs the label's text is one run in its
    // colour. A label whose font cannot be opened is not drawn (an error line, once per font file).
    void Draw(int canvasHeight, const LabelData& label, std::span<const TextRun> runs, Rect rect,
              float alpha = 1.0f);

    // The size Draw uses for the label in that rectangle (fontSize, or the auto-size choice).
    int SizeFor(const LabelData& label, std::span<const TextRun> runs, Rect rect);

    std::size_t cachedTextures() const { return texts_.size(); }
    std::size_t openFonts() const { return fonts_.size(); }

private:
    struct FontDeleter {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    struct FontEntry {
        std::unique_ptr<TTF_Font, FontDeleter> font;
        std::uint64_t lastUsed = 0;
    };
    struct TextEntry {
        SdlTexture texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct SizeEntry {
        int size = 0;
        std::uint64_t lastUsed = 0;
    };
    // One word, space or stretch of spaces of a run, measured.
    struct Token {
        std::size_t run = 0;
        std::string text;
        int width = 0;
        bool space = false;
    };
    struct Line {
        std::vector<Token> tokens;
        int width = 0;  // without trailing spaces
    };

    const std::filesystem::path& FileOf(const LabelData& label) const;
    TTF_Font* FontFor(const std::filesystem::path& file, int size);
    std::vector<Line> Layout(TTF_Font* font, std::span<const TextRun> runs, int maxWidth, bool wrap);
    int ChooseSize(const std::filesystem::path& file, const LabelData& label, std::span<const TextRun> runs,
                   Rect rect);
    TextEntry* TextureFor(TTF_Font* font, const std::string& fontKey, const std::string& text,
                          bool underline);

    SDL_Renderer* renderer_ = nullptr;
    bool ttfStarted_ = false;
    std::filesystem::path defaultFont_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, FontEntry> fonts_;  // by "file|size"
    std::unordered_map<std::string, TextEntry> texts_;  // by font key, style and text
    std::unordered_map<std::string, SizeEntry> sizes_;  // auto-size choices
    std::set<std::filesystem::path> failedFonts_;
    std::vector<TextRun> single_;
};

}  // namespace Engine::Sdl
