/*
 * Gives the two attribution states fixed 32-bit values, 0 and 1, and lists their names for
 * BASE_ENUM_NAMES.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Attribution {

enum class QNDLAttributionStatus : std::int32_t { NotAttributed = 0, Attributed = 1 };
BASE_ENUM_NAMES(QNDLAttributionStatus, NotAttributed, Attributed)

}  // namespace Corvane::Framework::Services::Attribution
