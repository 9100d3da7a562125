#pragma once

#include <memory>

#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace ComplianceTest {

// A registrable core compliance service on a device with app-tracking support: its answers follow
// one app-tracking status, and Change raises the consent change to the subscribers.
class FakeTrackingCompliance final : public Corvane::Framework::Core::Services::Base::AbstractService,
                                     public Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService {
public:
    using Status = Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus;

    Status status = Status::NotDetermined;
    bool idfaAuthorized = true;
    Corvane::Framework::Core::Compliance::HandlerList<ConsentChangedHandler> consentChanged;

    void Change(Status next) {
        status = next;
        consentChanged.Raise(*this, next);
    }

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void RemoveOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Add(h);
    }
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Remove(h);
    }
    std::shared_ptr<
        Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() override {
        return nullptr;
    }
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return true; }
    bool IsIDFAAccessAuthorized() override { return idfaAuthorized; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override { return false; }
    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return true; }
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return status == Status::Authorized; }
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override {
        return status == Status::Denied || status == Status::Restricted;
    }
    Status AppleAppTrackingTransparencyUserConsentStatus() override { return status; }
};

}  // namespace ComplianceTest
