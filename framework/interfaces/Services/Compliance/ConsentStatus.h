#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Compliance {

// A GDPR or CCPA answer; persisted as its number.
enum class ConsentStatus : std::int32_t { NoResponse = 0, Accept = 1, Deny = 2 };
BASE_ENUM_NAMES(ConsentStatus, NoResponse, Accept, Deny)

}  // namespace Corvane::Framework::Services::Compliance
