/*
 * Names the seven places where a banner can sit, numbered from 0 downwards by row, and registers
 * their names as text.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Advertising {

enum class BannerPosition : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    BottomLeft = 4,
    BottomCenter = 5,
    BottomRight = 6,
};
BASE_ENUM_NAMES(BannerPosition, TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight)

}  // namespace Corvane::Framework::Services::Advertising
