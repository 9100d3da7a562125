/*
 * Reports steps of the tracking permission funnel by filling a payload and dispatching it through
 * EventDispatcher, without calling the analytics client directly. Both methods use the same event
 * name, and the step entry tells the popup query from the popup that was not shown. Nothing is
 * kept between calls.
 */
#include "framework/app/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"

#include <string>

#include "base/EnumNames.h"
#include "framework/core/EventSystem/EventDispatcher.h"

namespace Corvane::Framework::Core::Compliance {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using EventSystem::EventDispatcher;
using EventSystem::EventPayload;

namespace {

constexpr const char* kAnalyticsEventTrack = "analytics_event_track";
constexpr const char* kEventName = "event_name";

std::string BoolText(bool value) {
    return value ? "true" : "false";
}

// The member name in lower case, ASCII only: the names are plain identifiers.
std::string StatusText(AppTrackingAuthorizationStatus status) {
    // Works on its own copy of the name and adds no separators: a name such as "NotDetermined"
    // becomes "notdetermined". For 'D' the sum is 68 - 65 + 97 = 100, which is 'd', whatever the
    // locale.
    std::string name(::Base::EnumName(status));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

}  // namespace

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelStepPopupQueryEvent(
    bool isAuthorized, bool isSupported, bool isEnabled, AppTrackingAuthorizationStatus /*status*/) {
    EventPayload payload;
    // A repeated key would silently overwrite the earlier entry, so the key constants must stay
    // distinct.
    payload.insert_or_assign(kEventName, std::string(EventNameATTFunnel));
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupQuery));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsAuthorized, BoolText(isAuthorized));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsSupported, BoolText(isSupported));
    payload.insert_or_assign(ATTFunnelStepPopupQueryIsEnabled, BoolText(isEnabled));
    EventDispatcher::DispatchEvent(kAnalyticsEventTrack, payload);
}

void QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelPopupShowStepNotShownEvent(
    const std::string& reason, AppTrackingAuthorizationStatus attStatus, const std::string& source) {
    EventPayload payload;
    payload.insert_or_assign(kEventName, std::string(EventNameATTFunnel));
    payload.insert_or_assign(ATTFunnelStep, std::string(ATTFunnelStepPopupShow));
    payload.insert_or_assign(ATTFunnelStepPopupShowStatus, std::string(ATTFunnelStepPopupShowStatusNotShown));
    // Reason and source are passed on exactly as given, even when empty; only the status is turned
    // into lower-case text.
    payload.insert_or_assign(ATTFunnelStepPopupShowNotShownReason, reason);
    payload.insert_or_assign(ATTFunnelATTStatus, StatusText(attStatus));
    payload.insert_or_assign(ATTFunnelStepPopupShowSource, source);
    EventDispatcher::DispatchEvent(kAnalyticsEventTrack, payload);
}

}  // namespace Corvane::Framework::Core::Compliance
