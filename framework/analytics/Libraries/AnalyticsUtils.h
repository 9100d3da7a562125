#pragma once

#include <cstdint>

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

class AnalyticsUtils {
public:
    // "Now" for the whole client: whole seconds since 1970-01-01 00:00:00 UTC, rounded down.
    static std::int64_t GetTime();
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
