#pragma once

#include <cstdint>

#include "base/DateTime.h"

namespace Corvane::Framework::Core::Chrono {

// Unix epoch time: the framework's time stamps are whole seconds since Epoch.
class DateTimeUtils {
public:
    // 1970-01-01 00:00:00 UTC.
    static inline const Base::DateTime Epoch{1970, 1, 1, 0, 0, 0, 0, Base::DateTimeKind::Utc};

    // The current UTC time as whole seconds since Epoch, the fraction dropped.
    static std::int64_t GetCurrentEpochSeconds();

    // Epoch plus the given seconds, as a UTC date-time. Throws std::out_of_range when the
    // result falls outside the years 1 to 9999.
    static Base::DateTime FromEpochSeconds(std::int64_t totalSeconds);
};

}  // namespace Corvane::Framework::Core::Chrono
