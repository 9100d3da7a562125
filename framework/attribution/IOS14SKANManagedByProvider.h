#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Attribution {

// Who sets the SKAdNetwork conversion values on iOS: the in-house provider or the attribution SDK.
enum class IOS14SKANManagedByProvider : std::int32_t { ZV_CUSTOM = 1, ADJUST = 2 };
BASE_ENUM_NAMES(IOS14SKANManagedByProvider, ZV_CUSTOM, ADJUST)

}  // namespace Corvane::Framework::Services::Attribution
