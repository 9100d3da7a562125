/*
 * Turns styled spans into positioned runs inside a rectangle. Lay builds a Layouter for one call:
 * its constructor decodes the spans into a flat list of characters, Run settles the font size,
 * Break measures the characters and cuts them into lines, and Place aligns the lines and groups
 * them into runs. Break has to run at the final size before Place, which reads the lines, sizes
 * and extents it leaves behind. Measurements come from one shared measurer, with a headless
 * fallback while none is installed, and a version number tells holders of older layouts that it
 * changed.
 */
#include "engine/UI/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Reset.h"

namespace Engine {

namespace {

class HeadlessMeasurer final : public ITextMeasurer {
public:
    float Advance(const Font*, float size, bool, char32_t) const override { return size * 0.5f; }
    float LineHeight(const Font*, float size) const override { return size * 1.2f; }
};

struct MeasurerSlot {
    std::shared_ptr<const ITextMeasurer> measurer;
    std::uint64_t version = 1;
};

// A function-local static, so the slot exists on first use even if that happens during static
// initialization.
MeasurerSlot& TheMeasurer() {
    static MeasurerSlot slot;
    return slot;
}

// The variable exists to run the registration at static initialization. The reset raises the
// version instead of restoring it, so layouts made with the dropped measurer do not pass for
// current.
const bool kReset = Base::RegisterReset("Engine.TextLayout", [] {
    TheMeasurer().measurer.reset();
    ++TheMeasurer().version;
});

// Decodes one code point at i (advancing i); an ill-formed sequence gives U+FFFD for one byte.
char32_t DecodeAt(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // True when byte i + k exists and has the form 10xxxxxx; the bounds test comes first, so a
    // sequence cut off at the end of the string is not read past.
    auto more = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto cont = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
    };
    char32_t cp = 0xFFFD;
    std::size_t length = 1;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && more(1)) {
        cp = ((b0 & 0x1Fu) << 6) | cont(1);
        length = 2;
    } else if ((b0 & 0xF0) == 0xE0 && more(1) && more(2)) {
        // The lead byte gives 4 bits and the two others 6 each: E2 82 AC becomes 0x2000 | 0x80 |
        // 0x2C = U+20AC.
        cp = ((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
        length = 3;
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
    } else if ((b0 & 0xF8) == 0xF0 && more(1) && more(2) && more(3)) {
        cp = ((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
        length = 4;
        if (cp < 0x10000 || cp > 0x10FFFF) {
            cp = 0xFFFD;
        }
    }
    i += length;
    return cp;
}

// One decoded character. The byte range lets Place cut the original text again without encoding
// it; size and advance stay 0 until Break fills them in for the size being tried.
struct Char {
    char32_t cp;
    int span;
    std::uint32_t begin;  // byte range in the span's text
    std::uint32_t end;
    float size;
    float advance;
};

// A line's range leaves out the newline or the space it broke at, so neither counts in its width
// or when spaces are widened.
struct Line {
    int begin;  // characters [begin, end)
    int end;
    float width;
    float height;
    bool wrapped;  // it ended because the next word did not fit
};

// Works for a single Lay call: it keeps references to the text, the settings and the measurer,
// which must outlive it.
class Layouter {
public:
    Layouter(const ParsedText& text, const LabelData& settings, Vector2 size)
        : text_(text), settings_(settings), size_(size), measurer_(TextLayout::measurer()) {
        for (std::size_t s = 0; s < text.spans.size(); ++s) {
            const std::string& t = text.spans[s].text;
            for (std::size_t i = 0; i < t.size();) {
                const std::size_t begin = i;
                const char32_t cp = DecodeAt(t, i);
                chars_.push_back({cp, static_cast<int>(s), static_cast<std::uint32_t>(begin),
                                  static_cast<std::uint32_t>(i), 0.0f, 0.0f});
            }
        }
    }

    LaidOutText Run() {
        float base = std::max(settings_.fontSize, 0.0f);
        if (settings_.autoSize) {
            const float lo = std::max(std::min(settings_.fontSizeMin, settings_.fontSizeMax), 0.0f);
            const float hi = std::max(settings_.fontSizeMax, lo);
            // Tries the largest size first. If it fails, lo is the answer unless the search below
            // finds something larger, and it remains the answer when even lo does not fit.
            base = Fits(hi) ? hi : lo;
            if (base != hi && Fits(lo)) {
                float good = lo;
                float bad = hi;
                // Bisection: good fits and bad does not, throughout. Between 10 and 20 the first
                // try is 15, and 16 halvings narrow the gap to 10 / 65536, about 0.00015. Ending
                // on good means the result has been seen to fit.
                for (int step = 0; step < 16; ++step) {
                    const float mid = (good + bad) * 0.5f;
                    (Fits(mid) ? good : bad) = mid;
                }
                base = good;
            }
        }
        // The last size tried may not be the chosen one, so the lines are rebuilt before Place
        // uses them.
        Break(base);
        return Place(base);
    }

private:
    float SizeOf(const TextSpan& span, float base) const {
        // A span with scale 0 has a fixed size that automatic sizing does not change. The clamp
        // covers offsets that would take a small size below zero.
        return std::max(span.sizeScale * base + span.sizeOffset, 0.0f);
    }

    // Breaks the text at this size as a side effect, replacing the lines and extents of the
    // previous try.
    bool Fits(float base) {
        Break(base);
        const float eps = 1e-3f;
        if (height_ > size_.y + eps) {
            return false;
        }
        // With word wrap Break has already held lines to the width, so the height decides alone.
        return settings_.wordWrap || width_ <= size_.x + eps;
    }

    float LineHeightOf(int begin, int end, float base) const {
        float h = 0.0f;
        for (int i = begin; i < end; ++i) {
            h = std::max(h, chars_[static_cast<std::size_t>(i)].size);
        }
        // An empty line has no characters to take a height from, so it gets that of the base size.
        const float size = end > begin ? h : base;
        return measurer_.LineHeight(settings_.font.get(), size);
    }

    void EndLine(int begin, int end, float width, bool wrapped, float base) {
        lines_.push_back({begin, end, width, LineHeightOf(begin, end, base), wrapped});
    }

    // Measures every character at the size and breaks the text into lines.
    void Break(float base) {
        const Font* font = settings_.font.get();
        for (Char& c : chars_) {
            const TextSpan& span = text_.spans[static_cast<std::size_t>(c.span)];
            c.size = SizeOf(span, base);
            c.advance = c.cp == U'\n' ? 0.0f : measurer_.Advance(font, c.size, span.bold, c.cp);
        }
        lines_.clear();
        const int n = static_cast<int>(chars_.size());
        const bool wrap = settings_.wordWrap;
        // The small tolerance keeps rounding in the summed advances from wrapping a line that fits
        // exactly.
        const float limit = size_.x + 1e-3f;
        int start = 0;
        float width = 0.0f;
        int lastSpace = -1;
        int i = 0;
        while (i < n) {
            const Char& c = chars_[static_cast<std::size_t>(i)];
            if (c.cp == U'\n') {
                EndLine(start, i, width, false, base);
                start = i + 1;
                width = 0.0f;
                lastSpace = -1;
                ++i;
                continue;
            }
            // Requiring i > start leaves at least one character on a line. Without it a character
            // wider than the rectangle would break forever at the same place.
            if (wrap && i > start && width + c.advance > limit) {
                // The space itself does not fit: the line ends before it and the next starts after
                // it. With advances of 10 and a width of 50, "hello world" gives "hello" and
                // "world".
                if (c.cp == U' ') {
                    EndLine(start, i, width, true, base);
                    start = i + 1;
                    width = 0.0f;
                    lastSpace = -1;
                    ++i;
                    continue;
                }
                // Breaks at the last space and carries the started word over. With advances of 10
                // and a width of 50, "ab cdef" overflows at 'e': the line is "ab" with width 20,
                // and the new one starts with "cd", also 20, before 'e' is tried again.
                if (lastSpace >= start) {
                    float before = 0.0f;
                    for (int k = start; k < lastSpace; ++k) {
                        before += chars_[static_cast<std::size_t>(k)].advance;
                    }
                    EndLine(start, lastSpace, before, true, base);
                    start = lastSpace + 1;
                    width = 0.0f;
                    for (int k = start; k < i; ++k) {
                        width += chars_[static_cast<std::size_t>(k)].advance;
                    }
                    lastSpace = -1;
                    continue;  // the character again, on the new line
                }
                // No space to break at, so the word is split here; i stays put and the character
                // becomes the first of the new line.
                EndLine(start, i, width, true, base);
                start = i;
                width = 0.0f;
                lastSpace = -1;
                continue;
            }
            if (c.cp == U' ') {
                lastSpace = i;
            }
            width += c.advance;
            ++i;
        }
        // Closes the last line even when it is empty, so "a\n" has two lines, while empty text has
        // none.
        if (n > 0) {
            EndLine(start, n, width, false, base);
        }
        width_ = 0.0f;
        height_ = 0.0f;
        for (const Line& line : lines_) {
            width_ = std::max(width_, line.width);
            height_ += line.height;
        }
    }

    LaidOutText Place(float base) {
        LaidOutText out;
        out.fontSize = base;
        out.extent = {width_, height_};
        out.lineCount = static_cast<int>(lines_.size());
        const auto flags = static_cast<std::uint32_t>(settings_.alignment);
        auto has = [flags](TextAlignment a) { return (flags & static_cast<std::uint32_t>(a)) != 0; };
        // The y axis points up: top is the upper edge of the next line and moves down as lines are
        // placed.
        float top = size_.y;
        if (has(TextAlignment::Bottom)) {
            // Starting at the block's height puts the lower edge of the last line at 0.
            top = height_;
        } else if (has(TextAlignment::Middle) || has(TextAlignment::Baseline) ||
                   has(TextAlignment::Geometry) || has(TextAlignment::Capline)) {
            // In a height of 100, a block of 40 starts at 100 - 30 = 70 and ends at 30. A block
            // that is too tall sticks out equally above and below.
            top = size_.y - (size_.y - height_) * 0.5f;
        }
        const bool justify = has(TextAlignment::Justified);
        const bool flush = has(TextAlignment::Flush);
        for (const Line& line : lines_) {
            const float y = top - line.height;
            float x = 0.0f;
            float extra = 0.0f;
            // Should several horizontal flags be set, the order of these tests decides: Right,
            // then the centring ones, then Flush and Justified.
            if (has(TextAlignment::Right)) {
                x = size_.x - line.width;
            } else if (has(TextAlignment::Center) || has(TextAlignment::CenterGeoAligned)) {
                x = (size_.x - line.width) * 0.5f;
            } else if (flush || (justify && line.wrapped)) {
                int spaces = 0;
                for (int i = line.begin; i < line.end; ++i) {
                    spaces += chars_[static_cast<std::size_t>(i)].cp == U' ' ? 1 : 0;
                }
                // Shares the free width among the spaces: 20 units left and 2 spaces give 10 each.
                // A line without spaces, or one already too wide, stays as it is at the left.
                if (spaces > 0 && size_.x > line.width) {
                    extra = (size_.x - line.width) / static_cast<float>(spaces);
                }
            }
            // Cuts the line wherever the span changes, since a run has a single style. Characters
            // of one span are adjacent, so one byte range covers the run.
            int i = line.begin;
            while (i < line.end) {
                const Char& first = chars_[static_cast<std::size_t>(i)];
                const TextSpan& span = text_.spans[static_cast<std::size_t>(first.span)];
                TextRun run;
                run.fontSize = first.size;
                run.bold = span.bold;
                run.underline = span.underline;
                run.link = span.link;
                run.color =
                    span.color ? span.color->WithAlpha(span.color->a * settings_.color.a) : settings_.color;
                run.firstCharacter = i;  // characters are the code points of the visible text, in order
                const float startX = x;
                int j = i;
                while (j < line.end && chars_[static_cast<std::size_t>(j)].span == first.span) {
                    const Char& c = chars_[static_cast<std::size_t>(j)];
                    x += c.advance + (c.cp == U' ' ? extra : 0.0f);
                    ++j;
                }
                const Char& last = chars_[static_cast<std::size_t>(j - 1)];
                run.text = span.text.substr(first.begin, last.end - first.begin);
                // The pen's travel includes the widened spaces, so the boxes of neighbouring runs
                // meet without gaps.
                run.box = {startX, y, x - startX, line.height};
                out.runs.push_back(std::move(run));
                i = j;
            }
            top = y;
        }
        return out;
    }

    const ParsedText& text_;
    const LabelData& settings_;
    Vector2 size_;
    const ITextMeasurer& measurer_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

}  // namespace

LaidOutText TextLayout::Lay(const ParsedText& text, const LabelData& settings, Vector2 size) {
    return Layouter(text, settings, size).Run();
}

// Passing null brings the headless measurer back. The version moves on each call, even if the same
// measurer is set again.
void TextLayout::SetMeasurer(std::shared_ptr<const ITextMeasurer> measurer) {
    TheMeasurer().measurer = std::move(measurer);
    ++TheMeasurer().version;
}

// The reference to an installed measurer is good only while something still owns it; replacing it
// may destroy it, so don't keep the reference across SetMeasurer.
const ITextMeasurer& TextLayout::measurer() {
    static const HeadlessMeasurer headless;
    const auto& m = TheMeasurer().measurer;
    return m ? *m : headless;
}

std::uint64_t TextLayout::measurerVersion() {
    return TheMeasurer().version;
}

}  // namespace Engine
