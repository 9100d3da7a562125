#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

// One stretch of a label's text in one style.
struct TextSpan {
    std::string text;            // UTF-8, as shown
    std::optional<Color> color;  // none: the label's colour
    // The font size: sizeScale * the label's size + sizeOffset (never below 0).
    float sizeScale = 1.0f;
    float sizeOffset = 0.0f;
    bool bold = false;
    bool underline = false;
    int link = -1;  // index into ParsedText::links, -1 outside a link
};

// A link of the text: its id, the text it covers and where that lies, in characters (code points)
// of the visible text.
struct TextLink {
    std::string id;
    std::string text;
    int firstCharacter = 0;
    int characterCount = 0;
};

struct ParsedText {
    std::vector<TextSpan> spans;
    std::vector<TextLink> links;
    std::string visible;  // the text as shown, without markup
};

// The markup of rich labels. Tags are written in angle brackets, names in any case:
//   <b> </b>                 bold
//   <u> </u>                 underlined
//   <color=#RGB> <color=#RGBA> <color=#RRGGBB> <color=#RRGGBBAA> </color>
//                            the colour (hexadecimal, the value may be quoted)
//   <size=N> <size=Npx>      the size N; <size=+N>, <size=-N> the enclosing size plus or minus N;
//   <size=N%> <size=Nem>     the enclosing size times N / 100 or N; </size> back to the enclosing one
//   <link="id"> </link>      a link with that id (quotes optional); the text up to </link> is its text
// Tags nest: each closing tag ends the innermost open tag of its kind; a closing tag with nothing open
// is dropped. Anything else in angle brackets, a tag with a value it cannot read, and a lone '<' are
// shown as they stand.
class TextMarkup {
public:
    static ParsedText Parse(std::string_view markup);
    // The text as it stands, in one span.
    static ParsedText Plain(std::string_view text);
};

}  // namespace Engine
