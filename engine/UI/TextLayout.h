#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Rendering/LabelData.h"
#include "engine/UI/TextMarkup.h"

namespace Engine {

// Measures text for layout, in canvas units. The window back end installs one that knows its fonts
// (TextLayout::SetMeasurer), so that clicks on links land where the text is drawn. Headless, every
// character advances half its size and a line is 1.2 times the size tall.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // How far the pen moves after the character at that size; font nullptr: the default font.
    virtual float Advance(const Font* font, float size, bool bold, char32_t codePoint) const = 0;
    // The height of a line of text at that size.
    virtual float LineHeight(const Font* font, float size) const = 0;
};

// A piece of one line of laid-out text in one style.
struct TextRun {
    std::string text;  // UTF-8
    // Where it lies in the label's rectangle, (0, 0) being the rectangle's lower-left corner: from
    // the pen position where it starts, as wide as it advances, as tall as its line.
    Rect box;
    float fontSize = 0.0f;
    // The markup's colour with its alpha times the label's alpha, else the label's colour.
    Color color;
    bool bold = false;
    bool underline = false;
    int link = -1;
    int firstCharacter = 0;  // in code points of the visible text
};

struct LaidOutText {
    // The size the text was laid out at (with automatic sizing: the one chosen).
    float fontSize = 0.0f;
    // The widest line and the height of all lines.
    Vector2 extent;
    int lineCount = 0;
    std::vector<TextRun> runs;
};

// Lays text out in a rectangle:
//   - lines break at '\n' and, with word wrapping, before a word that would pass the right edge (the
//     space there is dropped; a word wider than the line breaks where it reaches the edge);
//   - each line is as tall as its tallest character;
//   - lines are aligned by the horizontal flag (Left, Center, CenterGeoAligned, Right; Justified
//     widens the spaces of every line that wrapped to fill the width, Flush those of every line) and
//     as a block by the vertical flag (Top; Bottom; Middle, Baseline, Geometry and Capline centre it);
//     without a flag of a kind, Left and Top;
//   - with automatic sizing the size is the largest in [fontSizeMin, fontSizeMax] at which every line
//     fits the height (and, without wrapping, the width); fontSizeMin when none fits.
// Text may run out of the rectangle; it is laid out all the same.
class TextLayout {
public:
    static LaidOutText Lay(const ParsedText& text, const LabelData& settings, Vector2 size);

    static void SetMeasurer(std::shared_ptr<const ITextMeasurer> measurer);
    static const ITextMeasurer& measurer();
    // Moves whenever another measurer is installed (laid-out text goes stale).
    static std::uint64_t measurerVersion();
};

}  // namespace Engine
