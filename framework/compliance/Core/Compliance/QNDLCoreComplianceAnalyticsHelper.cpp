/*
 * Turns app-tracking steps into key and value payloads and hands them to the event dispatcher
 * under one shared event name. The funnel methods each start from Payload, which marks the helper
 * initialised and writes the event's name, then add their step and its details and call Dispatch.
 * The onboarding methods meet in TrackATTOnboardingPopupEvent, which can write into a map supplied
 * by the caller instead. Apart from the initialised flag, nothing is kept between calls.
 */
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "base/EnumNames.h"
#include "base/Text.h"

namespace Corvane::Framework::Core::Compliance {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using EventSystem::EventDispatcher;
using EventSystem::EventPayload;

namespace {

constexpr const char* kAnalyticsEventTrack = "analytics_event_track";
constexpr const char* kEventName = "event_name";

// Atomic, so marking it from several threads at once is no data race; relaxed order is enough
// because the flag publishes no other data.
std::atomic<bool> initialized{false};

std::string BoolText(bool value) {
    return value ? "true" : "false";
}

// The text comes from the enumerator's name, so renaming an enumerator changes the analytics
// value: Authorized is sent as "authorized".
std::string StatusText(AppTrackingAuthorizationStatus status) {
    return ::Base::ToLowerAscii(::Base::EnumName(status));
}

// A payload that starts with the event's name.
EventPayload Payload(const char* eventName) {
    QNDLCoreComplianceAnalyticsHelper::Init();
    EventPayload payload;
    // Constants are wrapped in std::string here and below so that the payload is given a string
    // object, not a char pointer.
    payload.insert_or_assign(kEventName, std::string(eventName));
    return payload;
}

// Funnel and onboarding events leave under the same dispatcher name, so a listener has to tell
// them apart by "event_name".
void Dispatch(EventPayload& payload) {
    EventDispatcher::DispatchEvent(kAnalyticsEventTrack, payload);
}

}  // namespace

void QNDLCoreComplianceAnalyticsHelper::Init() {
    initialized.store(true, std::memory_order_relaxed);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelStepPopupQueryEvent(
    bool isAuthorized, bool isSupported, bool isEnabled, AppTrackingAuthorizationStatus /*status*/) {
    // For an unauthorised user on a supported, enabled platform the payload reads is_authorized
    // "false", is_supported "true" and is_enabled "true".
    EventPayload payload = Payload(EventNameATTFunnel);
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupQuery));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsAuthorized, BoolText(isAuthorized));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsSupported, BoolText(isSupported));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsEnabled, BoolText(isEnabled));
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelPopupShowStepNotShownEvent(
    const std::string& reason, AppTrackingAuthorizationStatus attStatus, const std::string& source) {
    EventPayload payload = Payload(EventNameATTFunnel);
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupShow));
    // Two keys look alike: "status" says whether the popup was shown, while "att_status" below
    // carries the authorisation status.
    payload.insert_or_assign(ATTFunnelStepPopupShowStatus, std::string(ATTFunnelStepPopupShowStatusNotShown));
    payload.insert_or_assign(ATTFunnelStepPopupShowNotShownReason, reason);
    payload.insert_or_assign(ATTFunnelATTStatus, StatusText(attStatus));
    payload.insert_or_assign(ATTFunnelStepPopupShowSource, source);
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelPopupShowStepShownEvent(
    AppTrackingAuthorizationStatus attStatus, const std::string& source) {
    // Uses the same step as the not-shown event, so "status" separates the two; there is no
    // "reason" key here.
    EventPayload payload = Payload(EventNameATTFunnel);
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupShow));
    payload.insert_or_assign(ATTFunnelStepPopupShowStatus, std::string(ATTFunnelStepPopupShowStatusShown));
    payload.insert_or_assign(ATTFunnelATTStatus, StatusText(attStatus));
    payload.insert_or_assign(ATTFunnelStepPopupShowSource, source);
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelStepPopupShowResultEvent(
    AppTrackingAuthorizationStatus newAttStatus, AppTrackingAuthorizationStatus appStartStatus) {
    EventPayload payload = Payload(EventNameATTFunnel);
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupShowResult));
    // The new and the app-start status go under separate keys, so one event shows the change, such
    // as "notdetermined" at start and "authorized" now.
    payload.insert_or_assign(ATTFunnelATTStatusNew, StatusText(newAttStatus));
    payload.insert_or_assign(ATTFunnelATTStatusAppStart, StatusText(appStartStatus));
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelOpenSettingStepEvent() {
    EventPayload payload = Payload(EventNameATTFunnel);
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepOpenSettings));
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupEvent(
    const IQNDLAppleTrackingOnboardingLaunchReason* launchReason, const std::string& action,
    EventPayload* customEventDataMap) {
    // Checked before anything is written, so the caller's map is unchanged when this throws.
    if (!launchReason) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'launchReason')");
    }
    Init();
    EventPayload own;
    // The local payload is declared outside the choice because the reference must stay valid until
    // the dispatch.
    EventPayload& payload = customEventDataMap ? *customEventDataMap : own;
    // Written after the caller's entries, so the helper's values win. The keys remain in the
    // caller's map afterwards: one reused from a show event for an allow event has its "action"
    // changed from "show" to "allow", and its other entries are sent again.
    payload.insert_or_assign(kEventName, std::string(EventNamePreATTPopup));
    payload.insert_or_assign(PreATTPopupType, launchReason->ToAnalyticsEventType());
    payload.insert_or_assign(PreATTPopupAction, action);
    Dispatch(payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupShowEvent(
    const IQNDLAppleTrackingOnboardingLaunchReason* launchReason, EventPayload* customEventDataMap) {
    // The three wrappers differ only in the action text; the null check and the choice of map
    // happen in the shared method.
    TrackATTOnboardingPopupEvent(launchReason, PreATTPopupShow, customEventDataMap);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupAllowEvent(
    const IQNDLAppleTrackingOnboardingLaunchReason* launchReason, EventPayload* customEventDataMap) {
    TrackATTOnboardingPopupEvent(launchReason, PreATTPopupAllow, customEventDataMap);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupCloseEvent(
    const IQNDLAppleTrackingOnboardingLaunchReason* launchReason, EventPayload* customEventDataMap) {
    TrackATTOnboardingPopupEvent(launchReason, PreATTPopupClose, customEventDataMap);
}

}  // namespace Corvane::Framework::Core::Compliance
