#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Infra {

// The backend environment a build talks to.
enum class Environment : std::int32_t { Unknown = 0, Development = 1, Test = 2, Staging = 3, Production = 4 };
BASE_ENUM_NAMES(Environment, Unknown, Development, Test, Staging, Production)

}  // namespace Corvane::Framework::Core::Infra
