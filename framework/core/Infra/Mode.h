#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Infra {

// The application's run mode.
enum class Mode : std::int32_t { Debug = 0, Production = 1, ProductionDebug = 2 };
BASE_ENUM_NAMES(Mode, Debug, Production, ProductionDebug)

}  // namespace Corvane::Framework::Core::Infra
