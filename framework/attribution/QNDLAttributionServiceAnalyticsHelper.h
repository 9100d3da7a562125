#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"

namespace Corvane::Framework::Services::Attribution {

// Reports the SKAdNetwork funnel as the analytics event "attr_skan" through the analytics service's
// TrackEvent. A payload holds "method", then "status" where the report has one, then the report's
// keys in a fixed order. Every value is text; numbers are decimal, -1 standing for none. Nothing is
// reported before Init, or while Init's analytics service is missing or gone. Main thread only.
class QNDLAttributionServiceAnalyticsHelper {
public:
    static constexpr const char* EventName = "attr_skan";
    static constexpr const char* KeyMethod = "method";
    static constexpr const char* KeyStatus = "status";
    static constexpr const char* MethodInit = "method_init";
    static constexpr const char* MethodUpdateConversionValue = "method_updatecv";
    static constexpr const char* MethodRegister = "method_register";
    static constexpr const char* StatusAttempt = "attempt";
    static constexpr const char* StatusSuccess = "success";
    static constexpr const char* StatusFail = "fail";
    static constexpr const char* KeyConversionValue = "cv";
    static constexpr const char* KeyCurrentConversionValue = "crr_cv";
    static constexpr const char* KeyNewConversionValue = "new_cv";
    static constexpr const char* KeyAttributionWindowLeft = "attr_win_left";
    static constexpr const char* KeyAttributionWindowStarted = "attr_win_started";
    static constexpr const char* KeyEstimatedAttributionTime = "est_attr_time";
    static constexpr const char* KeyReason = "reason";
    static constexpr const char* ReasonNotSupported = "not_supported";
    static constexpr const char* ReasonAttributionWindowCompleted = "attr_window_completed";
    static constexpr const char* ReasonConversionValueLower = "cv_lower";

    // Keeps the service (without owning it) and marks the helper initialised.
    static void Init(const std::shared_ptr<Analytics::IAnalyticsService>& analyticsService);
    // Whether reports go out now.
    static bool IsActive();

    // A provider's start: "cv", "attr_win_left", "attr_win_started", "est_attr_time".
    static void TrackInitEvent(std::int64_t conversionValue, std::int64_t attributionWindowLeft,
                               std::int64_t attributionWindowStarted, std::int64_t estimatedAttributionTime);
    // "attempt": "crr_cv", "new_cv".
    static void TrackUpdateConversionValueAttemptEvent(std::int64_t currentConversionValue,
                                                       std::int64_t newConversionValue);
    // "success": "cv", "attr_win_left", "est_attr_time".
    static void TrackUpdateConversionValueSuccessEvent(std::int64_t conversionValue,
                                                       std::int64_t attributionWindowLeft,
                                                       std::int64_t estimatedAttributionTime);
    // "fail": "reason", "cv", "attr_win_left", "est_attr_time".
    static void TrackUpdateConversionValueFailEvent(const std::string& reason, std::int64_t conversionValue,
                                                    std::int64_t attributionWindowLeft,
                                                    std::int64_t estimatedAttributionTime);
    // "method_register" alone.
    static void TrackRegisterAppForAttributionEvent();
};

}  // namespace Corvane::Framework::Services::Attribution
