/*
 * Gives each platform a fixed 32-bit number, with 0 for an unknown one, and lists the same names
 * for BASE_ENUM_NAMES.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Infra {

enum class Platform : std::int32_t { Unknown = 0, EngineEditor = 1, Ios = 2, Android = 3, Amazon = 4 };
BASE_ENUM_NAMES(Platform, Unknown, EngineEditor, Ios, Android, Amazon)

}  // namespace Corvane::Framework::Core::Infra
