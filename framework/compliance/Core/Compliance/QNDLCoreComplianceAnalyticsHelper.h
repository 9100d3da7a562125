#pragma once

#include <string>

#include "framework/compliance/Core/Compliance/IQNDLAppleTrackingOnboardingLaunchReason.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"

namespace Corvane::Framework::Core::Compliance {

// Builds the analytics events of the app-tracking funnel ("att_funnel") and of the onboarding
// screens ("pre_att_popup") and dispatches them as "analytics_event_track", which start-up forwards
// to the analytics service; "event_name" carries the event's name. Every value the helper writes is
// text: booleans "true"/"false", statuses their lower-case name ("notdetermined", ...).
class QNDLCoreComplianceAnalyticsHelper {
public:
    static constexpr const char* EventNameATTFunnel = "att_funnel";
    static constexpr const char* EventNamePreATTPopup = "pre_att_popup";
    static constexpr const char* ATTFunnelStep = "step";
    static constexpr const char* ATTFunnelStepPopupQuery = "att_popup_query";
    static constexpr const char* ATTFunnelStepPopupQueryIsAuthorized = "is_authorized";
    static constexpr const char* ATTFunnelStepPopupQueryIsEnabled = "is_enabled";
    static constexpr const char* ATTFunnelStepPopupQueryIsSupported = "is_supported";
    static constexpr const char* ATTFunnelStepPopupShow = "att_popup_show";
    static constexpr const char* ATTFunnelStepPopupShowStatus = "status";
    static constexpr const char* ATTFunnelStepPopupShowStatusShown = "shown";
    static constexpr const char* ATTFunnelStepPopupShowStatusNotShown = "not_shown";
    static constexpr const char* ATTFunnelStepPopupShowSource = "source";
    static constexpr const char* ATTFunnelStepPopupShowSourceAppStart = "app_start";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReason = "reason";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonNotSupported = "not_supported";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonRespondedBefore = "responded_before";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonNotEnabled = "not_enabled";
    static constexpr const char* ATTFunnelStepPopupShowNotShownReasonUnknown = "unknown";
    static constexpr const char* ATTFunnelStepPopupShowResult = "att_popup_result";
    static constexpr const char* ATTFunnelStepOpenSettings = "att_settings_open";
    static constexpr const char* ATTFunnelATTStatus = "att_status";
    static constexpr const char* ATTFunnelATTStatusNew = "att_status_new";
    static constexpr const char* ATTFunnelATTStatusAppStart = "att_status_appstart";
    static constexpr const char* PreATTPopupShow = "show";
    static constexpr const char* PreATTPopupClose = "close";
    static constexpr const char* PreATTPopupAllow = "allow";
    static constexpr const char* PreATTPopupType = "type";
    static constexpr const char* PreATTPopupAction = "action";

    // Marks the helper initialised; every operation below does so on first use.
    static void Init();

    // Step "att_popup_query"; the status is not part of the payload.
    static void TrackATTFunnelStepPopupQueryEvent(
        bool isAuthorized, bool isSupported, bool isEnabled,
        AppTrackingTransparency::AppTrackingAuthorizationStatus status);
    // Step "att_popup_show" with status "not_shown".
    static void TrackATTFunnelPopupShowStepNotShownEvent(
        const std::string& reason, AppTrackingTransparency::AppTrackingAuthorizationStatus attStatus,
        const std::string& source);
    // Step "att_popup_show" with status "shown".
    static void TrackATTFunnelPopupShowStepShownEvent(
        AppTrackingTransparency::AppTrackingAuthorizationStatus attStatus, const std::string& source);
    // Step "att_popup_result".
    static void TrackATTFunnelStepPopupShowResultEvent(
        AppTrackingTransparency::AppTrackingAuthorizationStatus newAttStatus,
        AppTrackingTransparency::AppTrackingAuthorizationStatus appStartStatus);
    // Step "att_settings_open".
    static void TrackATTFunnelOpenSettingStepEvent();

    // "pre_att_popup" with "type" (the launch reason's analytics text) and "action". The three keys
    // go into the caller's customEventDataMap when one is given (overwriting keys of those names),
    // which is then the payload; otherwise into a new one. Throws std::invalid_argument for a null
    // launch reason.
    static void TrackATTOnboardingPopupEvent(const IQNDLAppleTrackingOnboardingLaunchReason* launchReason,
                                             const std::string& action,
                                             EventSystem::EventPayload* customEventDataMap);
    // The same with the actions "show", "allow" and "close".
    static void TrackATTOnboardingPopupShowEvent(const IQNDLAppleTrackingOnboardingLaunchReason* launchReason,
                                                 EventSystem::EventPayload* customEventDataMap);
    static void TrackATTOnboardingPopupAllowEvent(
        const IQNDLAppleTrackingOnboardingLaunchReason* launchReason,
        EventSystem::EventPayload* customEventDataMap);
    static void TrackATTOnboardingPopupCloseEvent(
        const IQNDLAppleTrackingOnboardingLaunchReason* launchReason,
        EventSystem::EventPayload* customEventDataMap);
};

}  // namespace Corvane::Framework::Core::Compliance
