#include "framework/core/Chrono/DateTimeUtils.h"

#include <stdexcept>

namespace Corvane::Framework::Core::Chrono {

namespace {

// Seconds from the epoch to 0001-01-01 00:00:00 and to 9999-12-31 23:59:59.
constexpr std::int64_t kMinSeconds = -62135596800;
constexpr std::int64_t kMaxSeconds = 253402300799;

}  // namespace

std::int64_t DateTimeUtils::GetCurrentEpochSeconds() {
    // Truncates toward zero, as the seconds of a time span do.
    return Base::Clock::UnixMillisecondsNow() / 1000;
}

Base::DateTime DateTimeUtils::FromEpochSeconds(std::int64_t totalSeconds) {
    if (totalSeconds < kMinSeconds || totalSeconds > kMaxSeconds) {
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    }
    return Base::DateTime::FromUnixMilliseconds(totalSeconds * 1000, Base::DateTimeKind::Utc);
}

}  // namespace Corvane::Framework::Core::Chrono
