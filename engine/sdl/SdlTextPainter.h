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

#include "engine/Font.h"
#include "engine/Math/Rect.h"
#include "engine/Rendering/LabelData.h"
#include "engine/UI/UiDrawList.h"
#include "engine/sdl/SdlFontFaces.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/TextRun.h"

namespace Engine::Sdl {

// Draws text with SDL_ttf, in two ways:
//   - DrawRuns draws runs the UI has laid out (UiDrawRun, measured by SdlTextMeasurer): each at its
//     place, in its size, colour and style. Bold text is drawn in the font's bold sibling file
//     where there is one, else emboldened (SdlFontFaces). On each line (runs sharing a box) the
//     text stands on one baseline: the ascent of the line's largest text below the line's top.
//   - Draw lays a label out itself in a rectangle (word wrap, explicit line breaks, alignment,
//     auto-size) and draws each line's runs in their colours, underlined where asked.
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

    // Draws laid-out runs (screen pixels, y up) on a canvas canvasHeight pixels high, in the font
    // (nullptr: the default font). Runs in a font that cannot be opened are not drawn (an error line,
    // once per font file); nor are runs of nothing but spaces (unless underlined), fully transparent
    // ones and sizes below half a pixel.
    void DrawRuns(int canvasHeight, const Font* font, std::span<const UiDrawRun> runs);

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
    // The texture of the text in the font, with the TTF_STYLE_* flags.
    TextEntry* TextureFor(TTF_Font* font, const std::string& fontKey, const std::string& text, int style);

    SDL_Renderer* renderer_ = nullptr;
    bool ttfStarted_ = false;
    std::filesystem::path defaultFont_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, FontEntry> fonts_;  // by "file|size"
    std::unordered_map<std::string, TextEntry> texts_;  // by font key, style and text
    std::unordered_map<std::string, SizeEntry> sizes_;  // auto-size choices
    std::set<std::filesystem::path> failedFonts_;
    SdlFontFaces faces_;
    std::vector<TextRun> single_;
};

}  // namespace Engine::Sdl
