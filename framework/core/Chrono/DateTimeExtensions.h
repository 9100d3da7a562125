#pragma once

#include <cstdint>

#include "base/DateTime.h"

namespace Corvane::Framework::Core::Chrono {

class DateTimeExtensions {
public:
    // Whole seconds from the epoch to the value, rounded down. The clock reading is taken
    // as it stands, without time-zone conversion.
    static std::int64_t ToEpochSeconds(const Base::DateTime& dateTime);
};

}  // namespace Corvane::Framework::Core::Chrono
