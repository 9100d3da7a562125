#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Font.h"
#include "engine/Math/Vector2.h"
#include "engine/Rendering/LabelData.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/TextLayout.h"
#include "engine/UI/TextMarkup.h"

namespace Engine {

// A text label of the UI, laid out in its rectangle (TextLayout): a plain Label shows its text as it
// stands, a RichLabel reads its markup (TextMarkup). The label's colour (Graphic::color) is the
// colour of text without a colour tag.
class LabelBase : public Graphic {
public:
    const std::string& text() const { return data_.text; }
    void text(std::string value);
    // The font; none for the renderer's default one.
    const std::shared_ptr<const Font>& font() const { return data_.font; }
    void font(std::shared_ptr<const Font> value);
    // The size (canvas units); with automatic sizing the size used is layout().fontSize.
    float fontSize() const { return data_.fontSize; }
    void fontSize(float value);
    bool autoSize() const { return data_.autoSize; }
    void autoSize(bool value);
    float fontSizeMin() const { return data_.fontSizeMin; }
    void fontSizeMin(float value);
    float fontSizeMax() const { return data_.fontSizeMax; }
    void fontSizeMax(float value);
    TextAlignment alignment() const { return data_.alignment; }
    void alignment(TextAlignment value);
    bool wordWrap() const { return data_.wordWrap; }
    void wordWrap(bool value);

    // Whether the text's markup is read.
    bool richText() const { return markup_; }
    // What it draws, its colour included.
    LabelData data() const;
    // The text as read: styled spans and links.
    const ParsedText& parsed() const;
    // The text laid out in the rectangle as it is now.
    const LaidOutText& layout() const;
    // The width of its widest line without wrapping, and its height wrapped at its width, at fontSize().
    float preferredWidth() const;
    float preferredHeight() const;

protected:
    explicit LabelBase(bool markup) : markup_(markup) {}

private:
    void Changed() { layoutValid_ = false; }

    LabelData data_;
    bool markup_;
    mutable std::optional<ParsedText> parsed_;
    mutable LaidOutText layout_;
    mutable bool layoutValid_ = false;
    mutable Vector2 layoutSize_;
    mutable Color layoutColor_;
    mutable std::uint64_t layoutMeasurer_ = 0;
};

}  // namespace Engine
