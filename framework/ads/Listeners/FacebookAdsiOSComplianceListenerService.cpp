/*
 * Follows two separate consents, CCPA and Apple's app tracking, and turns each into its own
 * Facebook setting. Awake subscribes one handler to each compliance service, Start sends both
 * states once, and each handler afterwards renews only its own. The path ends in the PInvoke
 * functions, which log a warning and make no native call.
 */
#include "framework/ads/Listeners/FacebookAdsiOSComplianceListenerService.h"

#include "framework/ads/Listeners/CCPAConsent.h"
#include "framework/ads/Platform/IosNativeCall.h"

namespace Corvane::Framework::Services::Advertising {

// The values are dropped and the function returns normally, so the service carries on as after a
// delivered call.
void FacebookAdsiOSComplianceListenerService::PInvoke::Facebook_SetLDU(std::int32_t, std::int32_t,
                                                                       std::int32_t) {
    _logger().Warn(IosNativeCallUnavailable);
}

void FacebookAdsiOSComplianceListenerService::PInvoke::Facebook_SetLDUDefault(std::int32_t) {
    _logger().Warn(IosNativeCallUnavailable);
}

void FacebookAdsiOSComplianceListenerService::PInvoke::Facebook_SetAdvertiserTrackingEnabled(bool) {
    _logger().Warn(IosNativeCallUnavailable);
}

Logging::Logger& FacebookAdsiOSComplianceListenerService::_logger() {
    static Logging::Logger& logger =
        Logging::Logger::Factory::Create<FacebookAdsiOSComplianceListenerService>();
    return logger;
}

// Both handlers are members because Destroy has to hand back the ones Awake subscribed. They
// capture this, so they must not stay subscribed longer than the service lives.
FacebookAdsiOSComplianceListenerService::FacebookAdsiOSComplianceListenerService()
    : ccpaConsentChanged_(
          [this](Compliance::IComplianceService& sender, const Compliance::ComplianceEventArgs& args) {
              OnCCPAConsentChanged(sender, args);
          }),
      appTrackingConsentChanged_([this](Core::Compliance::IQNDLCoreComplianceService& sender,
                                        AppTrackingTransparency::AppTrackingAuthorizationStatus status) {
          OnAppleAppTrackingTransparencyConsentChanged(sender, status);
      }) {}

void FacebookAdsiOSComplianceListenerService::Awake() {
    _complianceService->AddOnCCPAConsentChanged(ccpaConsentChanged_);
    _coreComplianceService->AddOnAppleAppTrackingTransparencyConsentChanged(appTrackingConsentChanged_);
}

// The handlers run only on changes, so the states that already hold at start are sent from here.
void FacebookAdsiOSComplianceListenerService::Start() {
    SetFacebookCCPAConsentStatus();
    SetAdvertiserTrackingEnabledStatus();
}

void FacebookAdsiOSComplianceListenerService::Destroy() {
    _complianceService->RemoveOnCCPAConsentChanged(ccpaConsentChanged_);
    _coreComplianceService->RemoveOnAppleAppTrackingTransparencyConsentChanged(appTrackingConsentChanged_);
}

void FacebookAdsiOSComplianceListenerService::OnCCPAConsentChanged(Compliance::IComplianceService&,
                                                                   const Compliance::ComplianceEventArgs&) {
    SetFacebookCCPAConsentStatus();
}

// The status passed in is not used; the service is asked again, so start and change follow the
// same rule.
void FacebookAdsiOSComplianceListenerService::OnAppleAppTrackingTransparencyConsentChanged(
    Core::Compliance::IQNDLCoreComplianceService&, AppTrackingTransparency::AppTrackingAuthorizationStatus) {
    SetAdvertiserTrackingEnabledStatus();
}

// May write and persist the flag, so a second call after a lifted denial no longer answers true.
bool FacebookAdsiOSComplianceListenerService::IsCCPAApplies() {
    return CCPAApplies(*_complianceService, *_persistencyService, DB_KEY_CCPA_APPLIES);
}

void FacebookAdsiOSComplianceListenerService::SetFacebookCCPAConsentStatus() {
    // The consent goes out as a number: 2 while the user denies, then for example a single 1 once
    // the user accepts. A user who never denied causes no call.
    if (IsCCPAApplies()) {
        PInvoke::Facebook_SetLDU(CCPAConsentNumber(_complianceService->GetCCPAConsentStatus()),
                                 DEFAULT_CCPA_COUNTRY, DEFAULT_CCPA_STATE);
    }
}

// Unlike the CCPA status, this one has no remembered flag and is sent on every call, whether or
// not it changed. Whatever the service does not report as denied or restricted counts as enabled.
void FacebookAdsiOSComplianceListenerService::SetAdvertiserTrackingEnabledStatus() {
    const bool deniedOrRestricted =
        _coreComplianceService->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted();
    if (deniedOrRestricted) {
        _logger().Debug(
            "Apple Tracking is denied or restricted. Disabling AdvertiserTrackingEnabled status of Facebook "
            "Ads");
    } else {
        _logger().Debug(
            "Apple Tracking is NOT denied or restricted. Enabling AdvertiserTrackingEnabled status of "
            "Facebook Ads");
    }
    // The answer is inverted here: denied or restricted is true above and goes out as false.
    PInvoke::Facebook_SetAdvertiserTrackingEnabled(!deniedOrRestricted);
}

}  // namespace Corvane::Framework::Services::Advertising
