#pragma once

#include <string>

#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"

namespace Corvane::Framework::Core::Compliance {

// Builds the analytics events of the app-tracking funnel and dispatches them as
// "analytics_event_track", which start-up forwards to the analytics service. Every payload value
// is text: booleans "true"/"false", statuses their lower-case name ("notdetermined", ...).
class QNDLCoreComplianceAnalyticsHelper {
public:
    static constexpr const char* EventNameATTFunnel = "att_funnel";
    static constexpr const char* ATTFunnelStep = "step";
    static constexpr const char* ATTFunnelStepPopupQuery = "att_popup_query";
    static constexpr const char* ATTFunnelStepPopupQueryIsAuthorized = "is_authorized";
    static constexpr const char* ATTFunnelStepPopupQueryIsEnabled = "is_enabled";
    static constexpr const char* ATTFunnelStepPopupQueryIsSupported = "is_supported";
    static constexpr const char* ATTFunnelStepPopupShow = "att_popup_show";
    static constexpr const char* ATTFunnelStepPopupShowStatus = "status";
    static constexpr const char* ATTFunnelStepPopupShowStatusNotShown = "not_shown";
    static constexpr const char* ATTFunnelStepPopupShowSource = "source";
    static constexpr const char* ATTFunnelStepPopupShowSourceAppStart = "app_start";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReason = "reason";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonNotSupported = "not_supported";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonRespondedBefore = "responded_before";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonNotEnabled = "not_enabled";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonUnknown = "unknown";
    static constexpr const char* ATTFunnelATTStatus = "att_status";

    // "att_funnel", step "att_popup_query"; the status is not part of the payload.
    static void TrackATTFunnelStepPopupQueryEvent(
        bool isAuthorized, bool isSupported, bool isEnabled,
        AppTrackingTransparency::AppTrackingAuthorizationStatus status);
    // "att_funnel", step "att_popup_show" with status "not_shown".
    static void TrackATTFunnelPopupShowStepNotShownEvent(
        const std::string& reason, AppTrackingTransparency::AppTrackingAuthorizationStatus attStatus,
        const std::string& source);
};

}  // namespace Corvane::Framework::Core::Compliance
