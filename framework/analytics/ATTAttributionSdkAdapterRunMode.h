#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics {

// How the analytics service treats the attribution-SDK back end with regard to app-tracking
// consent (context "AnalyticsService", key "ATTAdjustRunMode").
enum class ATTAttributionSdkAdapterRunMode : std::int32_t {
    Normal = 0,
    Off = 1,
    RunOffline = 2,
    RunDisabled = 3
};
BASE_ENUM_NAMES(ATTAttributionSdkAdapterRunMode, Normal, Off, RunOffline, RunDisabled)

}  // namespace Corvane::Framework::Services::Analytics
