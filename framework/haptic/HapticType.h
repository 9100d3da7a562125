#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::HapticService {

// A haptic pattern. The haptics library numbers its patterns the same way, so the number is handed
// on unchanged, also one outside this list.
enum class HapticType : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

BASE_ENUM_NAMES(HapticType, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact)

}  // namespace Corvane::Framework::Services::HapticService
