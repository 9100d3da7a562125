/*
 * Turns a date-time's millisecond count into whole epoch seconds, flooring so that -1500 ms gives
 * -2, not -1.
 */
#include "framework/core/Chrono/DateTimeExtensions.h"

namespace Corvane::Framework::Core::Chrono {

std::int64_t DateTimeExtensions::ToEpochSeconds(const Base::DateTime& dateTime) {
    const std::int64_t ms = dateTime.ToUnixMilliseconds();
    std::int64_t seconds = ms / 1000;
    if (ms % 1000 < 0) {
        --seconds;
    }
    return seconds;
}

}  // namespace Corvane::Framework::Core::Chrono
