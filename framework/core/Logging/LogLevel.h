/*
 * Defines the levels as spaced numbers, which the logger compares to decide whether a line is
 * written.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Logging {

// A smaller number is more severe.
enum class LogLevel : std::int32_t {
    Off = 0,
    Fatal = 10,
    Error = 20,
    Warn = 30,
    Info = 40,
    Debug = 50,
    Trace = 60,
    Custom = 70,
    All = 100,
};
BASE_ENUM_NAMES(LogLevel, Off, Fatal, Error, Warn, Info, Debug, Trace, Custom, All)

class LogLevelExtensions {
public:
    // Equal levels count as true: Debug (50) against Warn (30) is true, Warn against Debug false.
    [[nodiscard]] static constexpr bool IsMoreSpecificThan(LogLevel level, LogLevel other) {
        return static_cast<std::int32_t>(level) >= static_cast<std::int32_t>(other);
    }
};

}  // namespace Corvane::Framework::Logging
