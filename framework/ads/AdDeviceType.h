#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Advertising {

// The device class an ad unit is for.
enum class AdDeviceType : std::int32_t { Mobile = 0, Tablet = 1 };
BASE_ENUM_NAMES(AdDeviceType, Mobile, Tablet)

}  // namespace Corvane::Framework::Services::Advertising
