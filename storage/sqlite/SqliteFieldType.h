/*
 * Column types with fixed numbers; Undefined is zero, so a value-initialised type starts out as
 * Undefined.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SQLite {

enum class SqliteFieldType : std::int32_t {
    Undefined = 0,
    Int = 1,
    Float = 2,
    String = 3,
};
BASE_ENUM_NAMES(SqliteFieldType, Undefined, Int, Float, String)

}  // namespace Corvane::Framework::Services::SQLite
