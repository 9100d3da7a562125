#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Attribution {

// Version1: the installation predates the attribution system; Version2: the current system.
enum class QNDLAttributionSystemVersion : std::int32_t { Version1 = 1, Version2 = 2 };
BASE_ENUM_NAMES(QNDLAttributionSystemVersion, Version1, Version2)

}  // namespace Corvane::Framework::Services::Attribution
