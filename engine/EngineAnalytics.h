#pragma once

#include <cstdint>

#include "base/EnumNames.h"
#include "base/Event.h"

namespace Engine {

// The engine's own analytics switches.
enum class EngineAnalyticsSwitch : std::uint8_t {
    Enabled,
    DeviceStats,
    PerformanceReporting,
    LimitUserTracking,
    InitializeOnStartup,
    ResumeInitialization,
};
BASE_ENUM_NAMES(EngineAnalyticsSwitch, Enabled, DeviceStats, PerformanceReporting, LimitUserTracking,
                InitializeOnStartup, ResumeInitialization)

// The switches of the engine's built-in analytics. The desktop build has no analytics back end:
// it keeps each switch's state, writes one plain log line per call and raises changed() with the
// switch and its new value (ResumeInitialization with true), so the order of the calls can be
// followed. Process-wide; main thread only.
class EngineAnalytics {
public:
    // Whether the engine's analytics record anything (on until switched off).
    static bool enabled();
    static void enabled(bool value);
    // Whether device statistics are sent (on until switched off).
    static bool deviceStatsEnabled();
    static void deviceStatsEnabled(bool value);
    // Whether performance reports are sent (on until switched off).
    static bool performanceReportingEnabled();
    static void performanceReportingEnabled(bool value);
    // Limited-data mode: no user-level tracking (off until switched on).
    static bool limitUserTracking();
    static void limitUserTracking(bool value);
    // Whether the engine's analytics start by themselves when the application starts (on until
    // switched off); when off they wait for ResumeInitialization.
    static bool initializeOnStartup();
    static void initializeOnStartup(bool value);

    // Lets initialisation go ahead after it was held back at start-up.
    static void ResumeInitialization();
    // Whether ResumeInitialization has been called.
    static bool initializationResumed();

    // Raised after every call above that sets something, in call order.
    static Base::Event<EngineAnalyticsSwitch, bool>& changed();
};

}  // namespace Engine
