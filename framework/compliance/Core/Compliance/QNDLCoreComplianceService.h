#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/Object.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/IQNDLAppleAppTrackingComplianceService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/compliance/Core/Compliance/UI/ApplicationPauseNotifier.h"
#include "framework/core/Infra/IJavaBridge.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Core::Compliance {

// The core compliance service, the first service of start-up. Its Start reads the settings
// (context "QNDLCoreComplianceService"; without it: a Fatal line and the service never becomes
// ready), reads the persisted onboarding flag, and creates and registers, in one LoadServices call,
// its two sub-services: the app-tracking compliance service and the personal-data access service.
// It raises OnServiceInitialized when the app-tracking service is ready, which is on a later frame
// than Start, and then records the app-tracking answer at start-up.
//
// On top of them it answers the consent queries of the rest of the system and runs the app-tracking
// consent request, optionally through an onboarding screen of the application's own (one at a time).
// A screen or a handler that throws is logged and leaves the service usable with no onboarding
// running. Main thread only.
class QNDLCoreComplianceService : public Core::Services::Base::AbstractService,
                                  public IQNDLCoreComplianceService {
public:
    using AppleAppTrackingService = Services::AppleAppTracking::IQNDLAppleAppTrackingComplianceService;
    // Makes the app-tracking compliance service with its enabled flag.
    using AppleAppTrackingServiceFactory =
        std::function<std::shared_ptr<AppleAppTrackingService>(bool enabled)>;

    // javaBridge: the platform bridge of the device identifiers (none on the desktop).
    // appleAppTrackingServiceFactory: empty for the framework's own app-tracking service.
    explicit QNDLCoreComplianceService(
        std::shared_ptr<Infra::IJavaBridge> javaBridge = nullptr,
        AppleAppTrackingServiceFactory appleAppTrackingServiceFactory = nullptr);
    ~QNDLCoreComplianceService() override;

    void AddOnServiceInitialized(const ServiceInitializedHandler& handler) override;
    void RemoveOnServiceInitialized(const ServiceInitializedHandler& handler) override;
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& handler) override;
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& handler) override;
    // Null without the settings (no sub-services).
    std::shared_ptr<Services::PersonalDataAccess::IQNDLPersonalDataAccessService> PersonalDataAccessService()
        override;
    bool Initialized() override;
    bool IsAnalyticsMMPSDKLoadAuthorized() override;
    // False without the personal-data access service or its advertising-id provider.
    bool IsIDFAAccessAuthorized() override;
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override;

    void Awake() override;
    void Start() override;
    void Destroy() override;

    bool IsAppleAppTrackingSupportedOnCurrentDevice() override;
    void ShowAppleAppTrackingTransparencyPopup(
        OnboardingViewController trackingOnboardingViewController) override;
    // Throws std::invalid_argument for a null screen (on a device with app-tracking support), and
    // ZVException (code 0) while another onboarding runs.
    void RequestUserConsentForAppleAppTrackingTransparency(
        OnboardingViewController trackingOnboardingViewController) override;
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override;
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override;
    // False without the app-tracking service.
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override;
    AppTrackingTransparency::AppTrackingAuthorizationStatus AppleAppTrackingTransparencyUserConsentStatus()
        override;

private:
    using Status = AppTrackingTransparency::AppTrackingAuthorizationStatus;

    bool ValidateConfiguration();
    void ReadConfigurationFromContext();
    void ReadPersistedDataFromDisk();
    void StartCoreComplianceServices();
    void OnAppleAppTrackingServiceInitialized();

    // Throws ZVException (code 0) while an onboarding runs.
    void StartOnboarding(const OnboardingViewController& trackingOnboardingViewController,
                         bool allowOpenSettings);
    void OnShowAppleAppTrackingTransparencyPopupWithOnboarding(
        IQNDLAppleTrackingOnboardingViewController& sender,
        const QDNLAppleTrackingOnboardingCompleteEventArgs& args);
    void RequestTrackingAuthorization();
    void ShowAppleAppTrackingTransparencyPopupCallback(Status status);
    void FinalizeOnboarding(bool popupRequested, Status status);
    void CompleteAuthorizationFlow(Status status);
    void SetupBackgroundListener();
    void OnApplicationPauseStatus(bool paused);

    // The sub-service's status; NotDetermined without it.
    Status CurrentStatus();
    void RaiseConsentChanged(Status status);

    Core::Services::Base::ServiceDependency<Framework::Services::Persistence::IPersistencyService>
        persistencyService_{this};
    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
    AppleAppTrackingServiceFactory appleAppTrackingServiceFactory_;

    bool flagDisableComplianceGDPR_ = false;
    bool flagDisableComplianceCCPA_ = false;
    bool flagDisableComplianceAppleATT_ = false;
    bool initialized_ = false;
    std::shared_ptr<AppleAppTrackingService> appleAppTrackingServiceInstance_;
    std::shared_ptr<Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
        personalDataAccessServiceInstance_;
    OnboardingViewController inProgressAppleTrackingOnboardingViewController_;
    Status appStartAppleAppTrackingConsentStatus_ = Status::NotDetermined;
    bool appleATTOnBoardingDisplayedOnAppStartBefore_ = false;
    bool setupBackgroundListener_ = false;
    bool allowiOSOpenPrivacySettings_ = false;
    bool redirectedToPrivacySettings_ = false;
    std::optional<Status> cachedValue_;

    HandlerList<ServiceInitializedHandler> onServiceInitialized_;
    HandlerList<ConsentChangedHandler> onAppleAppTrackingTransparencyConsentChanged_;

    // The handlers this service hands out; each runs only while the service lives.
    AppleAppTrackingService::InitializedHandler appleAppTrackingInitializedHandler_;
    IQNDLAppleTrackingOnboardingViewController::CompleteHandler onboardingCompleteHandler_;
    UI::ApplicationPauseNotifier::PauseStatusHandler pauseStatusHandler_;
    Engine::Ref<UI::ApplicationPauseNotifier> pauseNotifier_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace Corvane::Framework::Core::Compliance
