#pragma once

#include <memory>

#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"
#include "framework/interfaces/Core/Compliance/IQNDLAppleTrackingOnboardingViewController.h"

namespace Corvane::Framework::Core::Compliance {

// The app-tracking side of the core compliance service. Without app-tracking support on the
// device consent counts as authorised and as not denied.
class IQNDLCoreComplianceServiceAppleAppTracking {
public:
    using OnboardingViewController = std::shared_ptr<IQNDLAppleTrackingOnboardingViewController>;

    virtual ~IQNDLCoreComplianceServiceAppleAppTracking() = default;

    virtual bool IsAppleAppTrackingSupportedOnCurrentDevice() = 0;
    // The start-up consent request; the screen may be null.
    virtual void ShowAppleAppTrackingTransparencyPopup(
        OnboardingViewController trackingOnboardingViewController) = 0;
    // A later request, always through an onboarding screen.
    virtual void RequestUserConsentForAppleAppTrackingTransparency(
        OnboardingViewController trackingOnboardingViewController) = 0;
    virtual void OpenAppleAppTrackingTransparencyPreferencesInSettings() = 0;
    virtual bool IsAppleAppTrackingTransparencyConsentAuthorized() = 0;
    virtual bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() = 0;
    virtual AppTrackingTransparency::AppTrackingAuthorizationStatus
    AppleAppTrackingTransparencyUserConsentStatus() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance
