#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Font.h"
#include "engine/Math/Color.h"

namespace Engine {

// Where a label's text sits in its rectangle: one horizontal flag or-ed with one vertical flag.
enum class TextAlignment : std::uint32_t {
    Left = 1,
    Center = 2,
    Right = 4,
    Justified = 8,
    Flush = 16,
    CenterGeoAligned = 32,
    Top = 256,
    Middle = 512,
    Bottom = 1024,
    Baseline = 2048,
    Geometry = 4096,
    Capline = 8192,
};
constexpr TextAlignment operator|(TextAlignment a, TextAlignment b) {
    return static_cast<TextAlignment>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(TextAlignment flags, TextAlignment flag) {
    return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

// What a label draws: the data that label components hold and the renderer reads. The text may
// carry markup; the label component that owns the data says whether it is read.
struct LabelData {
    std::string text;
    std::shared_ptr<const Font> font;  // none: the renderer's default font
    float fontSize = 36.0f;
    // With autoSize the renderer picks the largest size in [fontSizeMin, fontSizeMax] that fits.
    bool autoSize = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Left | TextAlignment::Top;
    bool wordWrap = true;
};

}  // namespace Engine
