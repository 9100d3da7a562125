#pragma once

#include <cstdint>

namespace Corvane::MenuSystem {

// What a transition element does while it appears or disappears: flags, combined with |.
enum class TransitionType : std::int32_t {
    Fade = 1,
    Slide = 2,
    Scale = 4,
};

constexpr TransitionType operator|(TransitionType a, TransitionType b) {
    return static_cast<TransitionType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

// The canvas edge an element slides to or from.
enum class SlideTarget : std::int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

// Where a slide starts (appear) or ends (disappear).
enum class SlideType : std::int32_t {
    Out = 0,        // an off-canvas reference point beyond the slide target's edge
    Position = 1,   // the transition's slidePosition
    Transform = 2,  // the anchored position of the transition's slideTransform
};

}  // namespace Corvane::MenuSystem
