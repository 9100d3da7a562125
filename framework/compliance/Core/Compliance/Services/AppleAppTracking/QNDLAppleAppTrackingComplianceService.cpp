/*
 * Puts the configured flag and the device's support in front of the app-tracking controller, and
 * answers NotDetermined or does nothing when either is missing. Awake makes the controller, Start
 * hands it a callback that marks the service ready, and Destroy drops it. Between those, calls
 * reach the controller through Controller(), which throws while there is none. No method here
 * changes the flag after construction.
 */
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/QNDLAppleAppTrackingComplianceService.h"

#include <stdexcept>
#include <utility>

#include "framework/compliance/Core/Compliance/ComplianceServiceNames.h"

namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using AppTrackingTransparency::AppTrackingTransparencyController;

QNDLAppleAppTrackingComplianceService::QNDLAppleAppTrackingComplianceService() = default;

QNDLAppleAppTrackingComplianceService::QNDLAppleAppTrackingComplianceService(bool enabledFlag)
    : enabled_(enabledFlag) {}

void QNDLAppleAppTrackingComplianceService::AddOnInitialized(const InitializedHandler& handler) {
    onInitialized_.Add(handler);
}

void QNDLAppleAppTrackingComplianceService::RemoveOnInitialized(const InitializedHandler& handler) {
    onInitialized_.Remove(handler);
}

AppTrackingTransparencyController& QNDLAppleAppTrackingComplianceService::Controller() {
    // Before Awake and after Destroy there is no controller: as not ready as it gets.
    if (!attController_) {
        throw std::runtime_error(AppTrackingTransparencyController::NotInitializedMessage);
    }
    return *attController_;
}

AppTrackingAuthorizationStatus QNDLAppleAppTrackingComplianceService::TrackingAuthorizationStatus() {
    if (CheckEnabledAndSupported()) {
        return Controller().TrackingAuthorizationStatus();
    }
    return AppTrackingAuthorizationStatus::NotDetermined;
}

void QNDLAppleAppTrackingComplianceService::RequestTrackingAuthorization(AuthorizationCallback callback) {
    if (CheckEnabledAndSupported()) {
        Controller().RequestTrackingAuthorization(std::move(callback));
        return;
    }
    // Calling a std::function without a target throws std::bad_function_call, so an empty callback
    // is skipped.
    if (callback) {
        callback(AppTrackingAuthorizationStatus::NotDetermined);
    }
}

void QNDLAppleAppTrackingComplianceService::OpenTrackingPreferences() {
    if (CheckEnabledAndSupported()) {
        Controller().OpenTrackingPreferences();
    }
}

void QNDLAppleAppTrackingComplianceService::Awake() {
    attController_ = std::make_unique<AppTrackingTransparencyController>();
}

void QNDLAppleAppTrackingComplianceService::Start() {
    // The callback holds a bare this, so it must not run after the service is gone.
    Controller().Init([this] {
        // Set before the handlers run, so that a handler asking IsInitialized() gets true.
        isInitialized_ = true;
        onInitialized_.Raise();
    });
}

void QNDLAppleAppTrackingComplianceService::Destroy() {
    // Makes a second Destroy, or one without an Awake, do nothing.
    if (attController_) {
        attController_->Destroy();
        attController_.reset();
    }
}

std::string QNDLAppleAppTrackingComplianceService::Name() {
    return ComplianceServiceNames::AppleAppTrackingTransparency;
}

bool QNDLAppleAppTrackingComplianceService::IsEnabled() {
    return enabled_;
}

bool QNDLAppleAppTrackingComplianceService::IsInitialized() {
    return isInitialized_;
}

bool QNDLAppleAppTrackingComplianceService::IsSupported() {
    return Controller().IsSupported();
}

bool QNDLAppleAppTrackingComplianceService::CheckEnabledAndSupported() {
    // The order matters: && stops at a cleared flag, so a disabled service gets false even before
    // Awake, where IsSupported() would throw. An enabled one does throw there.
    return enabled_ && IsSupported();
}

}  // namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking
