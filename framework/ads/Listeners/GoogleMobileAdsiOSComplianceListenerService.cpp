/*
 * Checks the app-tracking consent at Start and again on changes reported between Awake and
 * Destroy. Both paths meet in SetDisableIAPReporting, which asks the compliance service for the
 * current answer and makes the native call only when tracking is denied or restricted.
 */
#include "framework/ads/Listeners/GoogleMobileAdsiOSComplianceListenerService.h"

#include "framework/ads/Platform/IosNativeCall.h"

namespace Corvane::Framework::Services::Advertising {

void GoogleMobileAdsiOSComplianceListenerService::PInvoke::GoogleMobileAds_SetDisableIapReporting() {
    _logger().Warn(IosNativeCallUnavailable);
}

Logging::Logger& GoogleMobileAdsiOSComplianceListenerService::_logger() {
    static Logging::Logger& logger =
        Logging::Logger::Factory::Create<GoogleMobileAdsiOSComplianceListenerService>();
    return logger;
}

// The handler is kept in a member so that Awake and Destroy pass the same object. It captures
// this, so the service has to outlive its subscription.
GoogleMobileAdsiOSComplianceListenerService::GoogleMobileAdsiOSComplianceListenerService()
    : appTrackingConsentChanged_([this](Core::Compliance::IQNDLCoreComplianceService& sender,
                                        AppTrackingTransparency::AppTrackingAuthorizationStatus status) {
          OnAppleAppTrackingTransparencyConsentChanged(sender, status);
      }) {}

void GoogleMobileAdsiOSComplianceListenerService::Awake() {
    _coreComplianceService->AddOnAppleAppTrackingTransparencyConsentChanged(appTrackingConsentChanged_);
}

void GoogleMobileAdsiOSComplianceListenerService::Destroy() {
    _coreComplianceService->RemoveOnAppleAppTrackingTransparencyConsentChanged(appTrackingConsentChanged_);
}

// The delivered status is ignored; the service is queried instead, so this event and Start apply
// one and the same test.
void GoogleMobileAdsiOSComplianceListenerService::OnAppleAppTrackingTransparencyConsentChanged(
    Core::Compliance::IQNDLCoreComplianceService&, AppTrackingTransparency::AppTrackingAuthorizationStatus) {
    SetDisableIAPReporting();
}

// Nothing records that the native call was made, so each further denied or restricted event
// repeats it.
void GoogleMobileAdsiOSComplianceListenerService::SetDisableIAPReporting() {
    if (_coreComplianceService->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted()) {
        _logger().Debug(
            "Apple Tracking is denied or restricted. Disabling IAP reporting of Google Mobile Ads");
        PInvoke::GoogleMobileAds_SetDisableIapReporting();
    } else {
        _logger().Debug("Apple Tracking is NOT denied or restricted. Not disabling IAP Reporting");
    }
}

}  // namespace Corvane::Framework::Services::Advertising
