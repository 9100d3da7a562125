/*
 * Lays out labels as lines of coloured runs and draws them with an SDL renderer, keeping fonts,
 * rendered text and chosen sizes between frames. Draw takes a size from SizeFor and a font from
 * FontFor, breaks the text with Layout and copies one texture per run segment from TextureFor.
 * ChooseSize searches with the same Layout, so a size judged to fit breaks the same way when
 * drawn. Lookups stamp their entry with frame_ and BeginFrame drops entries by that stamp, so it
 * belongs once at the start of each frame. Draw does nothing until Open has succeeded.
 */
#include "engine/sdl/SdlTextPainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>

#include "engine/Debug.h"

namespace Engine::Sdl {

namespace {

// Fonts kept open beyond the ones the last frame used.
constexpr std::size_t kMaxFonts = 32;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

enum class Horizontal { Left, Center, Right };
enum class Vertical { Top, Middle, Bottom, Baseline, Capline };

// The order of the tests settles combined flags: Right wins over the centred ones, and Left is
// what remains when none of them is set.
Horizontal HorizontalOf(TextAlignment a) {
    if (HasFlag(a, TextAlignment::Right)) {
        return Horizontal::Right;
    }
    if (HasFlag(a, TextAlignment::Center) || HasFlag(a, TextAlignment::CenterGeoAligned)) {
        return Horizontal::Center;
    }
    return Horizontal::Left;
}

Vertical VerticalOf(TextAlignment a) {
    if (HasFlag(a, TextAlignment::Bottom)) {
        return Vertical::Bottom;
    }
    if (HasFlag(a, TextAlignment::Middle) || HasFlag(a, TextAlignment::Geometry)) {
        return Vertical::Middle;
    }
    if (HasFlag(a, TextAlignment::Baseline)) {
        return Vertical::Baseline;
    }
    if (HasFlag(a, TextAlignment::Capline)) {
        return Vertical::Capline;
    }
    return Vertical::Top;
}

// The last line counts its full height, the ones before it only the line skip: 3 lines with skip
// 20 and height 24 take 2 * 20 + 24 = 64 pixels.
int BlockHeight(TTF_Font* font, std::size_t lines) {
    if (lines == 0) {
        return 0;
    }
    return static_cast<int>(lines - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
}

std::string FontKey(const std::filesystem::path& file, int size) {
    return file.string() + "|" + std::to_string(size);
}

}  // namespace

bool SdlTextPainter::Open(SDL_Renderer* renderer, const std::filesystem::path& defaultFont) {
    Close();
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Labels cannot be drawn: SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }
    // Set before the checks below, so that Close on their failure paths gives SDL_ttf back.
    ttfStarted_ = true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(defaultFont, ec)) {
        Debug::LogError("The labels' default font " + defaultFont.string() +
                        " is missing: install the Debian package fonts-dejavu-core (scripts/install-deps)");
        Close();
        return false;
    }
    renderer_ = renderer;
    defaultFont_ = defaultFont;
    // Opening one size proves that the file is a readable font, not just present; 36 is only a
    // probe, and the font stays cached like others.
    if (!FontFor(defaultFont_, 36)) {
        Debug::LogError("The labels' default font " + defaultFont.string() +
                        " cannot be read: reinstall the Debian package fonts-dejavu-core");
        Close();
        return false;
    }
    return true;
}

// Fonts have to be closed before TTF_Quit. Forgetting the failed files lets a later Open try them
// again.
void SdlTextPainter::Close() {
    texts_.clear();
    fonts_.clear();
    sizes_.clear();
    failedFonts_.clear();
    renderer_ = nullptr;
    if (ttfStarted_) {
        TTF_Quit();
        ttfStarted_ = false;
    }
}

void SdlTextPainter::BeginFrame() {
    ++frame_;
    // Entries used in the frame just ended survive: when frame 10 begins, those stamped 9 stay and
    // those stamped 8 go. Fonts are slower to reopen, so they are swept only above kMaxFonts, and
    // then every one not used last frame closes, not just the surplus.
    const std::uint64_t keep = frame_ - 1;
    std::erase_if(texts_, [keep](const auto& entry) { return entry.second.lastUsed < keep; });
    std::erase_if(sizes_, [keep](const auto& entry) { return entry.second.lastUsed < keep; });
    if (fonts_.size() > kMaxFonts) {
        std::erase_if(fonts_, [keep](const auto& entry) { return entry.second.lastUsed < keep; });
    }
}

const std::filesystem::path& SdlTextPainter::FileOf(const LabelData& label) const {
    return label.font ? label.font->file() : defaultFont_;
}

// Each pair of file and size is its own open font, owned by fonts_; the pointer holds until
// BeginFrame or Close drops the entry. Failure is remembered per file, so one failed size also
// rules out sizes not yet open, and the error is logged once.
TTF_Font* SdlTextPainter::FontFor(const std::filesystem::path& file, int size) {
    const std::string key = FontKey(file, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font.get();
    }
    if (failedFonts_.contains(file)) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        failedFonts_.insert(file);
        Debug::LogError("Font " + file.string() + " cannot be opened (" + TTF_GetError() +
                        "); labels in it are not drawn");
        return nullptr;
    }
    FontEntry& entry = fonts_[key];
    entry.font.reset(font);
    entry.lastUsed = frame_;
    return font;
}

// Cuts each run into tokens of either spaces or other characters and places them greedily. A token
// never spans two runs, so a line may also wrap where runs meet inside a word. Empty text still
// gives one empty line, which keeps its height.
std::vector<SdlTextPainter::Line> SdlTextPainter::Layout(TTF_Font* font, std::span<const TextRun> runs,
                                                         int maxWidth, bool wrap) {
    // The font is shared through the cache, so its style is set rather than assumed before
    // measuring.
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    std::vector<Line> lines(1);
    int x = 0;            // where the next token starts on the current line
    bool broken = false;  // the current line began at a wrap: its leading spaces are dropped
    // Closes the current line and opens the next. Trailing spaces go first and the width is summed
    // afresh, so they affect neither the fit nor the alignment.
    auto finish = [&](bool wrapped) {
        Line& line = lines.back();
        while (!line.tokens.empty() && line.tokens.back().space) {
            line.tokens.pop_back();
        }
        line.width = 0;
        for (const Token& t : line.tokens) {
            line.width += t.width;
        }
        lines.emplace_back();
        x = 0;
        broken = wrapped;
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        std::size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') {
                finish(false);
                ++at;
                continue;
            }
            // Skipping the carriage return makes "\r\n" a single break.
            if (c == '\r') {
                ++at;
                continue;
            }
            const bool space = IsSpace(c);
            std::size_t end = at;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r' &&
                   IsSpace(text[end]) == space) {
                ++end;
            }
            Token token{r, text.substr(at, end - at), 0, space};
            at = end;
            if (space && broken && x == 0) {
                continue;
            }
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, token.text.c_str(), &w, &h) != 0) {
                w = 0;
            }
            token.width = w;
            // Only words wrap; spaces may run past the edge and are trimmed by finish. With a
            // limit of 100, a word of 60, a space of 10 and a word of 50 reach 120, so the second
            // word starts a new line. A word too wide by itself stays whole, as x is 0 there.
            if (!space && wrap && x > 0 && x + w > maxWidth) {
                finish(true);
            }
            x += w;
            lines.back().tokens.push_back(std::move(token));
        }
    }
    // The last line, finished the same way but without opening another.
    finish(false);
    lines.pop_back();
    return lines;
}

int SdlTextPainter::ChooseSize(const std::filesystem::path& file, const LabelData& label,
                               std::span<const TextRun> runs, Rect rect) {
    // Rounding inward keeps whole sizes within the label's range: 10.2 to 20.8 searches 11 to 20.
    // If the maximum falls below the minimum, the minimum wins.
    int lo = std::max(1, static_cast<int>(std::ceil(label.fontSizeMin)));
    int hi = std::max(lo, static_cast<int>(std::floor(label.fontSizeMax)));
    std::string key = file.string() + "|" + std::to_string(static_cast<int>(rect.width)) + "x" +
                      std::to_string(static_cast<int>(rect.height)) + "|" + std::to_string(lo) + "-" +
                      std::to_string(hi) + (label.wordWrap ? "w" : "n");
    // The separator keeps runs "ab", "c" apart from "a", "bc", which can wrap differently. Colour
    // and underline are left out because Layout ignores them.
    for (const TextRun& run : runs) {
        key += '\x02';
        key += run.text;
    }
    if (auto it = sizes_.find(key); it != sizes_.end()) {
        it->second.lastUsed = frame_;
        return it->second.size;
    }
    const int width = static_cast<int>(std::floor(rect.width));
    const int height = static_cast<int>(std::floor(rect.height));
    auto fits = [&](int size) {
        TTF_Font* font = FontFor(file, size);
        if (!font) {
            return false;
        }
        const std::vector<Line> lines = Layout(font, runs, label.wordWrap ? width : INT_MAX, label.wordWrap);
        for (const Line& line : lines) {
            if (line.width > width) {
                return false;
            }
        }
        return BlockHeight(font, lines.size()) <= height;
    };
    // Binary search for the largest size that fits, taking it that smaller sizes fit whenever a
    // larger one does. From 10 to 40 with 22 the largest fit, it tries 25, 17, 21, 23 and 22. If
    // nothing fits, the smallest size is used and the text overflows.
    int best = lo;
    int a = lo;
    int b = hi;
    while (a <= b) {
        const int mid = a + (b - a) / 2;
        if (fits(mid)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    sizes_[key] = {best, frame_};
    return best;
}

int SdlTextPainter::SizeFor(const LabelData& label, std::span<const TextRun> runs, Rect rect) {
    if (runs.empty()) {
        single_.assign(1, TextRun{label.text, label.color, false});
        runs = single_;
    }
    if (label.autoSize) {
        return ChooseSize(FileOf(label), label, runs, rect);
    }
    const float size = std::isfinite(label.fontSize) ? label.fontSize : 1.0f;
    // Sizes round to whole pixels and never drop below 1: 17.5 gives 18 and 0.3 gives 1.
    return std::max(1, static_cast<int>(std::lround(size)));
}

SdlTextPainter::TextEntry* SdlTextPainter::TextureFor(TTF_Font* font, const std::string& fontKey,
                                                      const std::string& text, bool underline) {
    std::string key = fontKey;
    key += underline ? "\x01u" : "\x01n";
    key += text;
    auto [it, made] = texts_.try_emplace(std::move(key));
    TextEntry& entry = it->second;
    entry.lastUsed = frame_;
    // Rendered in white so that one texture serves every colour and alpha through the modulation
    // in Draw. The entry stays even when rendering fails, so a failing text is not rendered again
    // each frame while it remains in use.
    if (made) {
        TTF_SetFontStyle(font, underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
        SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        if (surface) {
            entry.texture = SdlTexture::FromSurface(renderer_, surface.get());
            entry.width = surface->w;
            entry.height = surface->h;
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
            }
        }
    }
    return entry.texture ? &entry : nullptr;
}

void SdlTextPainter::Draw(int canvasHeight, const LabelData& label, std::span<const TextRun> runs, Rect rect,
                          float alpha) {
    if (!renderer_) {
        return;
    }
    if (runs.empty()) {
        // The span now views single_, which must not change while Draw runs; SizeFor leaves it
        // alone because the runs it receives are no longer empty.
        single_.assign(1, TextRun{label.text, label.color, false});
        runs = single_;
    }
    const std::filesystem::path& file = FileOf(label);
    const int size = SizeFor(label, runs, rect);
    TTF_Font* font = FontFor(file, size);
    if (!font) {
        return;
    }
    const int width = static_cast<int>(std::floor(rect.width));
    const std::vector<Line> lines = Layout(font, runs, label.wordWrap ? width : INT_MAX, label.wordWrap);
    if (lines.empty()) {
        return;
    }
    const int skip = TTF_FontLineSkip(font);
    const int blockHeight = BlockHeight(font, lines.size());
    // Canvas pixels, y down.
    const float left = rect.xMin();
    // Flips the rectangle from y up: with a canvas height of 1080 and yMax 1000, the top lies at
    // 80.
    const float top = static_cast<float>(canvasHeight) - rect.yMax();
    const float middle = top + rect.height * 0.5f;
    float y0 = top;
    switch (VerticalOf(label.alignment)) {
        case Vertical::Top:
            break;
        case Vertical::Middle:
            y0 = middle - blockHeight * 0.5f;
            break;
        case Vertical::Bottom:
            y0 = top + rect.height - static_cast<float>(blockHeight);
            break;
        case Vertical::Baseline:
            // Puts the first line's baseline on the middle; further lines hang below it.
            y0 = middle - static_cast<float>(TTF_FontAscent(font));
            break;
        case Vertical::Capline: {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            const int cap = TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0
                                ? maxy
                                : TTF_FontAscent(font);
            // Puts the top of a capital H on the middle: with middle 100, ascent 30 and cap height
            // 24, y0 is 94, the baseline 124 and the H starts at 100.
            y0 = middle - static_cast<float>(TTF_FontAscent(font) - cap);
            break;
        }
    }
    const Horizontal horizontal = HorizontalOf(label.alignment);
    const std::string fontKey = FontKey(file, size);
    std::string segment;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = left;
        if (horizontal == Horizontal::Center) {
            // A line wider than the rectangle gets a negative shift and spills equally on both
            // sides.
            x = left + (rect.width - static_cast<float>(line.width)) * 0.5f;
        } else if (horizontal == Horizontal::Right) {
            x = left + rect.width - static_cast<float>(line.width);
        }
        // Rounding y0 once and adding whole skips keeps the line spacing even.
        const int y = static_cast<int>(std::lround(y0)) + static_cast<int>(l) * skip;
        int offset = 0;
        for (std::size_t t = 0; t < line.tokens.size();) {
            // The tokens of one run that follow each other make one texture.
            const std::size_t run = line.tokens[t].run;
            const int start = offset;
            segment.clear();
            while (t < line.tokens.size() && line.tokens[t].run == run) {
                segment += line.tokens[t].text;
                offset += line.tokens[t].width;
                ++t;
            }
            const TextRun& r = runs[run];
            TextEntry* text = TextureFor(font, fontKey, segment, r.underline);
            if (!text) {
                // t is already past this segment, so the loop moves on.
                continue;
            }
            const Color32 c(r.color.WithAlpha(r.color.a * alpha));
            // Tested after TextureFor has stamped the entry, so text faded to nothing keeps its
            // texture for when it shows again.
            if (c.a == 0) {
                continue;
            }
            SDL_SetTextureColorMod(text->texture.get(), c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(text->texture.get(), c.a);
            // The texture's own size is used, so the glyphs are copied unscaled.
            const SDL_Rect dst{static_cast<int>(std::lround(x)) + start, y, text->width, text->height};
            SDL_RenderCopy(renderer_, text->texture.get(), nullptr, &dst);
        }
    }
}

}  // namespace Engine::Sdl
