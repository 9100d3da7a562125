#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SQLite {

// The state of a database connection, as the driver reports it.
enum class ConnectionState : std::int32_t {
    Closed = 0,
    Open = 1,
    Connecting = 2,
    Executing = 4,
    Fetching = 8,
    Broken = 16,
};
BASE_ENUM_NAMES(ConnectionState, Closed, Open, Connecting, Executing, Fetching, Broken)

}  // namespace Corvane::Framework::Services::SQLite
