/*
 * Answers each question with a constant and does nothing on each request. It holds no state and
 * keeps no subscribers, so a screen given this service gets no callback from it, and one instance
 * can serve several tests.
 */
#pragma once

#include <memory>

#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace ComplianceTest {

// A core compliance service that answers like a device without app-tracking support; for the
// screens, which are only handed the service.
class FakeCoreComplianceService : public Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService {
public:
    using Status = Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    // Handlers are dropped, here and in the three methods below; code that waits for one of these
    // events would wait for good.
    void AddOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void RemoveOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    std::shared_ptr<
        Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() override {
        // Null, so a user of this service has to check before asking for personal data access.
        return nullptr;
    }
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return true; }
    bool IsIDFAAccessAuthorized() override { return true; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override { return false; }
    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return false; }
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    // A constant of its own, not derived from the status: consent counts as authorised although
    // the status below is NotDetermined.
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return true; }
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override { return false; }
    Status AppleAppTrackingTransparencyUserConsentStatus() override { return Status::NotDetermined; }
};

}  // namespace ComplianceTest
