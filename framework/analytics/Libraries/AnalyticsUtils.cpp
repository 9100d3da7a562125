/*
 * Supplies the client's clock by passing on the core library's current epoch seconds, without
 * caching or adjusting them.
 */
#include "framework/analytics/Libraries/AnalyticsUtils.h"

#include "framework/core/Chrono/DateTimeUtils.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

std::int64_t AnalyticsUtils::GetTime() {
    return Core::Chrono::DateTimeUtils::GetCurrentEpochSeconds();
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
