#pragma once

#include <cstdint>

namespace Corvane::Framework::Services::Tutorial {

// How a step's hand moves: between two positions or between two scales. The resource may hold
// any other number, which animates nothing.
enum class AnimationType : std::int32_t {
    MOVE = 0,
    SCALE = 1,
};

}  // namespace Corvane::Framework::Services::Tutorial
