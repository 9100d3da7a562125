/*
 * Keeps a label's settings and derives two results from them on demand: the parsed text and the
 * laid-out text. A setter stores its value and marks the layout stale; the work waits until
 * parsed() or layout() is called. The colour belongs to Graphic and the size to the rect
 * transform, so layout() checks those itself.
 */
#include "engine/UI/LabelBase.h"

#include <limits>
#include <utility>

#include "engine/UI/RectTransform.h"

namespace Engine {

void LabelBase::text(std::string value) {
    data_.text = std::move(value);
    // The parse depends on the text alone, so the other setters keep it. A reference obtained from
    // parsed() earlier is dead after this.
    parsed_.reset();
    Changed();
}

void LabelBase::font(std::shared_ptr<const Font> value) {
    data_.font = std::move(value);
    Changed();
}

void LabelBase::fontSize(float value) {
    data_.fontSize = value;
    Changed();
}

void LabelBase::autoSize(bool value) {
    data_.autoSize = value;
    Changed();
}

void LabelBase::fontSizeMin(float value) {
    data_.fontSizeMin = value;
    Changed();
}

void LabelBase::fontSizeMax(float value) {
    data_.fontSizeMax = value;
    Changed();
}

void LabelBase::alignment(TextAlignment value) {
    data_.alignment = value;
    Changed();
}

void LabelBase::wordWrap(bool value) {
    data_.wordWrap = value;
    Changed();
}

LabelData LabelBase::data() const {
    LabelData out = data_;
    out.color = color();
    return out;
}

const ParsedText& LabelBase::parsed() const {
    if (!parsed_) {
        parsed_ = markup_ ? TextMarkup::Parse(data_.text) : TextMarkup::Plain(data_.text);
    }
    return *parsed_;
}

const LaidOutText& LabelBase::layout() const {
    const Vector2 size = rectTransform()->rect().size();
    const Color c = color();
    // The rectangle, colour and measurer can change without a call to Changed(), so each is
    // compared with what the cached layout was made from.
    if (!layoutValid_ || size != layoutSize_ || !(c == layoutColor_) ||
        layoutMeasurer_ != TextLayout::measurerVersion()) {
        layout_ = TextLayout::Lay(parsed(), data(), size);
        layoutValid_ = true;
        layoutSize_ = size;
        layoutColor_ = c;
        layoutMeasurer_ = TextLayout::measurerVersion();
    }
    return layout_;
}

float LabelBase::preferredWidth() const {
    LabelData settings = data();
    // Measures at fontSize() itself, apart from the cached layout, so each call lays the text out
    // anew.
    settings.autoSize = false;
    settings.wordWrap = false;
    const float unbounded = std::numeric_limits<float>::max();
    return TextLayout::Lay(parsed(), settings, {unbounded, unbounded}).extent.x;
}

float LabelBase::preferredHeight() const {
    LabelData settings = data();
    settings.autoSize = false;
    const float width = rectTransform()->rect().width;
    return TextLayout::Lay(parsed(), settings, {width, std::numeric_limits<float>::max()}).extent.y;
}

}  // namespace Engine
