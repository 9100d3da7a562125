/*
 * Lets a test play the part of the user's consent decision. The consent answers are worked out
 * from the status field at the time of asking, while support, identifier access and personal data
 * access are fields set separately. Change is the path for an event: it stores the status and then
 * tells the subscribers.
 */
#pragma once

#include <memory>

#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace ComplianceTest {

// A registrable core compliance service: its app-tracking answers follow one status, on a device
// with app-tracking support unless told otherwise; Change raises the consent change to the
// subscribers. Initialised from the start; the subscribers of that are kept, for a case to raise.
class FakeTrackingCompliance : public Corvane::Framework::Core::Services::Base::AbstractService,
                               public Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService {
public:
    using Status = Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus;
    using PersonalDataAccess =
        Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService;

    // Assigning it directly changes the answers without an event; use Change when subscribers
    // should hear of it.
    Status status = Status::NotDetermined;
    // Independent of the status: a test that denies consent has to clear this itself if access
    // should end too.
    bool idfaAuthorized = true;
    bool trackingSupported = true;
    std::shared_ptr<PersonalDataAccess> personalDataAccess;
    // Filled by the subscription methods but not raised in this class, so a test has to call Raise
    // on it.
    Corvane::Framework::Core::Compliance::HandlerList<ServiceInitializedHandler> initialized;
    Corvane::Framework::Core::Compliance::HandlerList<ConsentChangedHandler> consentChanged;

    // The status is stored first, so a handler that asks the service back gets the new value.
    // Passing the current status raises the event again.
    void Change(Status next) {
        status = next;
        consentChanged.Raise(*this, next);
    }

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnServiceInitialized(const ServiceInitializedHandler& h) override { initialized.Add(h); }
    void RemoveOnServiceInitialized(const ServiceInitializedHandler& h) override { initialized.Remove(h); }
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Add(h);
    }
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Remove(h);
    }
    std::shared_ptr<PersonalDataAccess> PersonalDataAccessService() override { return personalDataAccess; }
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return true; }
    bool IsIDFAAccessAuthorized() override { return idfaAuthorized; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override { return false; }
    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return trackingSupported; }
    // Showing the popup or requesting consent leaves the status alone; the test supplies the
    // outcome through Change.
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return status == Status::Authorized; }
    // NotDetermined is neither this nor authorised, so both checks are false until a decision has
    // been made.
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override {
        return status == Status::Denied || status == Status::Restricted;
    }
    Status AppleAppTrackingTransparencyUserConsentStatus() override { return status; }
};

}  // namespace ComplianceTest
