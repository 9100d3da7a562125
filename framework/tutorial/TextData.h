#pragma once

#include <cstdint>
#include <string>

#include "engine/Rendering/LabelData.h"
#include "framework/tutorial/TransfomData.h"

namespace Corvane::Framework::Services::Tutorial {

// The values whose sum is a TextData's alignment: one horizontal value plus one vertical value
// (514 is centred both ways). They are the engine's label alignment flags.
struct TextAlignmentValue {
    enum Horizontal : std::int32_t {
        Left = 1,
        Center = 2,
        Right = 4,
        Justified = 8,
        Flush = 16,
        GeometryCentered = 32,
    };
    enum Vertical : std::int32_t {
        Top = 256,
        Middle = 512,
        Bottom = 1024,
        Baseline = 2048,
        Midline = 4096,
        Capline = 8192,
    };

    static constexpr std::int32_t Sum(Horizontal horizontal, Vertical vertical) {
        return static_cast<std::int32_t>(horizontal) + static_cast<std::int32_t>(vertical);
    }
};

static_assert(TextAlignmentValue::Sum(TextAlignmentValue::Center, TextAlignmentValue::Middle) == 514);
static_assert(static_cast<std::int32_t>(Engine::TextAlignment::CenterGeoAligned) ==
              TextAlignmentValue::GeometryCentered);
static_assert(static_cast<std::int32_t>(Engine::TextAlignment::Geometry) == TextAlignmentValue::Midline);
static_assert(static_cast<std::int32_t>(Engine::TextAlignment::Capline) == TextAlignmentValue::Capline);

// A text of a step: its placement, alignment, size and text, which may hold rich-text markup.
struct TextData {
    TransfomData textTransform;
    // A sum of TextAlignmentValue's values.
    std::int32_t alignment = 0;
    float fontSize = 0.0f;
    std::string textString;

    // A member-wise copy whose nested record is copied too.
    TextData ShallowCopy() const { return *this; }

    friend bool operator==(const TextData&, const TextData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
