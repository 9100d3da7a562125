/*
 * Carries the app-tracking consent flow from start-up to the reported answer. Start creates two
 * sub-services, and the consent queries read the current status from the app-tracking one. A
 * consent request goes straight to the system popup or first through one onboarding screen, whose
 * completion leads to the popup, to the system settings or to an immediate end. The members for
 * the running screen, the settings permission and the redirect mark link these steps, because the
 * next step may arrive in a later callback. Answers changed outside the application are found by
 * comparing the status cached on pause with the one read on resume.
 */
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/compliance/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceServiceConts.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/QNDLAppleAppTrackingComplianceService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/QNDLPersonalDataAccessService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Core::Compliance {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using Services::AppleAppTracking::IQNDLAppleAppTrackingComplianceService;
using Services::AppleAppTracking::QNDLAppleAppTrackingComplianceService;
using Services::PersonalDataAccess::DataAccessLinks;
using Services::PersonalDataAccess::IQNDLPersonalDataAccessService;
using Services::PersonalDataAccess::QNDLPersonalDataAccessService;
using Consts = QNDLCoreComplianceServiceConts;
using Helper = QNDLCoreComplianceAnalyticsHelper;

namespace {

constexpr const char* kOnboardingInProgress =
    "There is already Apple Tracking Onboarding in progress. Wait for it to finish.";

bool ReadFlag(const Context::Context& store, const char* key) {
    if (!store.ContainsData(Consts::Context::Name, key)) {
        return false;
    }
    // A value that is not a bool is a configuration error: the read throws std::bad_any_cast.
    return store.GetData(Consts::Context::Name, key).Get<bool>();
}

}  // namespace

QNDLCoreComplianceService::QNDLCoreComplianceService(
    std::shared_ptr<Infra::IJavaBridge> javaBridge,
    AppleAppTrackingServiceFactory appleAppTrackingServiceFactory)
    : javaBridge_(std::move(javaBridge)),
      appleAppTrackingServiceFactory_(std::move(appleAppTrackingServiceFactory)) {
    // The three handlers are built once and kept as members, so that the object given to an Add
    // call can be given to the matching Remove call. They capture this, so the destructor has to
    // take them back.
    appleAppTrackingInitializedHandler_ =
        AppleAppTrackingService::InitializedHandler([this] { OnAppleAppTrackingServiceInitialized(); });
    onboardingCompleteHandler_ = IQNDLAppleTrackingOnboardingViewController::CompleteHandler(
        [this](IQNDLAppleTrackingOnboardingViewController& sender,
               const QDNLAppleTrackingOnboardingCompleteEventArgs& args) {
            OnShowAppleAppTrackingTransparencyPopupWithOnboarding(sender, args);
        });
    pauseStatusHandler_ = UI::ApplicationPauseNotifier::PauseStatusHandler(
        [this](bool paused) { OnApplicationPauseStatus(paused); });
}

QNDLCoreComplianceService::~QNDLCoreComplianceService() {
    // The sub-service, a running screen and the pause notifier may outlive the service.
    if (appleAppTrackingServiceInstance_) {
        appleAppTrackingServiceInstance_->RemoveOnInitialized(appleAppTrackingInitializedHandler_);
    }
    if (inProgressAppleTrackingOnboardingViewController_) {
        inProgressAppleTrackingOnboardingViewController_->RemoveOnComplete(onboardingCompleteHandler_);
    }
    if (UI::ApplicationPauseNotifier* notifier = pauseNotifier_.Get()) {
        notifier->RemoveOnApplicationPauseStatus(pauseStatusHandler_);
    }
}

// ---- events and simple answers

void QNDLCoreComplianceService::AddOnServiceInitialized(const ServiceInitializedHandler& handler) {
    onServiceInitialized_.Add(handler);
}

void QNDLCoreComplianceService::RemoveOnServiceInitialized(const ServiceInitializedHandler& handler) {
    onServiceInitialized_.Remove(handler);
}

void QNDLCoreComplianceService::AddOnAppleAppTrackingTransparencyConsentChanged(
    const ConsentChangedHandler& handler) {
    onAppleAppTrackingTransparencyConsentChanged_.Add(handler);
}

void QNDLCoreComplianceService::RemoveOnAppleAppTrackingTransparencyConsentChanged(
    const ConsentChangedHandler& handler) {
    onAppleAppTrackingTransparencyConsentChanged_.Remove(handler);
}

std::shared_ptr<IQNDLPersonalDataAccessService> QNDLCoreComplianceService::PersonalDataAccessService() {
    return personalDataAccessServiceInstance_;
}

bool QNDLCoreComplianceService::Initialized() {
    return initialized_;
}

// Follows the tracking consent, so it is also true where app tracking is unsupported or switched
// off. On a supported device, anything other than Authorized gives false.
bool QNDLCoreComplianceService::IsAnalyticsMMPSDKLoadAuthorized() {
    return IsAppleAppTrackingTransparencyConsentAuthorized();
}

bool QNDLCoreComplianceService::IsIDFAAccessAuthorized() {
    if (!personalDataAccessServiceInstance_) {
        return false;
    }
    auto provider =
        personalDataAccessServiceInstance_->GetDataAccessProvider(DataAccessLinks::PlatformAdvertisingIdKey);
    return provider && provider->IsAccessAuthorized().Authorized();
}

// Answers from the value read in Start. StartOnboarding writes the persisted flag but not this
// member, so a first onboarding in this session still gives false here until a later Start reads
// the flag.
bool QNDLCoreComplianceService::IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() {
    return appleATTOnBoardingDisplayedOnAppStartBefore_;
}

// ---- start-up

void QNDLCoreComplianceService::Awake() {}

// The settings must be read before StartCoreComplianceServices, which hands the app-tracking
// switch to the factory. An exception from a wrongly typed setting or from a factory that returns
// null leaves Start before initialized_ is set. A true initialized_ does not yet mean that the
// app-tracking service is ready.
void QNDLCoreComplianceService::Start() {
    if (!ValidateConfiguration()) {
        return;
    }
    ReadConfigurationFromContext();
    ReadPersistedDataFromDisk();
    StartCoreComplianceServices();
    initialized_ = true;
}

void QNDLCoreComplianceService::Destroy() {}

bool QNDLCoreComplianceService::ValidateConfiguration() {
    if (!Context::Context::GetInstance().HasContext(Consts::Context::Name)) {
        logger().Fatal(
            "The context 'QNDLCoreComplianceService' is not defined. QNDLCoreCompliance will not be "
            "initialized.");
        return false;
    }
    return true;
}

void QNDLCoreComplianceService::ReadConfigurationFromContext() {
    const Context::Context& store = Context::Context::GetInstance();
    flagDisableComplianceGDPR_ = ReadFlag(store, Consts::Context::KeyDisableComplianceGDPR);
    flagDisableComplianceCCPA_ = ReadFlag(store, Consts::Context::KeyDisableComplianceCCPA);
    flagDisableComplianceAppleATT_ = ReadFlag(store, Consts::Context::KeyDisableComplianceAppleATT);
}

void QNDLCoreComplianceService::ReadPersistedDataFromDisk() {
    appleATTOnBoardingDisplayedOnAppStartBefore_ =
        persistencyService_ && persistencyService_->GetBool(
                                   Consts::PersistencyAppleATTOnBoardingDisplayedOnAppStartBeforeFlag, false);
}

void QNDLCoreComplianceService::StartCoreComplianceServices() {
    logger().Info("Loading core-compliance core services...");
    // The setting disables while the sub-service takes an enable flag, hence the negation: an
    // absent key reads as false and gives enabled = true. A disabled service is still created and
    // registered.
    const bool enabled = !flagDisableComplianceAppleATT_;
    appleAppTrackingServiceInstance_ = appleAppTrackingServiceFactory_
                                           ? appleAppTrackingServiceFactory_(enabled)
                                           : std::make_shared<QNDLAppleAppTrackingComplianceService>(enabled);
    if (!appleAppTrackingServiceInstance_) {
        throw std::logic_error("the app-tracking compliance service factory made no service");
    }
    // Subscribed before LoadServices, so that the ready signal is not missed even if loading
    // raises it at once.
    appleAppTrackingServiceInstance_->AddOnInitialized(appleAppTrackingInitializedHandler_);
    personalDataAccessServiceInstance_ = std::make_shared<QNDLPersonalDataAccessService>(javaBridge_);

    Core::Services::Base::ServiceBatch batch;
    batch.Add<IQNDLAppleAppTrackingComplianceService>(appleAppTrackingServiceInstance_)
        .Add<IQNDLPersonalDataAccessService>(personalDataAccessServiceInstance_);
    (void)Core::Services::Base::ServiceLocator::Instance().LoadServices(batch);  // true without a post step
    logger().Info("Completed loading core-compliance core services..");
}

void QNDLCoreComplianceService::OnAppleAppTrackingServiceInitialized() {
    // Listeners run before the start-up status is recorded. The read has its own try block: when
    // it fails, the member keeps its initial NotDetermined, which is later passed to analytics
    // with the popup result.
    onServiceInitialized_.RaiseCatching([this] {
        logger().Error("A handler of OnServiceInitialized threw an exception.", std::current_exception());
    });
    try {
        appStartAppleAppTrackingConsentStatus_ =
            appleAppTrackingServiceInstance_->TrackingAuthorizationStatus();
    } catch (...) {
        logger().Error("Cannot read the app-tracking status at start-up.", std::current_exception());
    }
}

// ---- queries

AppTrackingAuthorizationStatus QNDLCoreComplianceService::CurrentStatus() {
    return appleAppTrackingServiceInstance_ ? appleAppTrackingServiceInstance_->TrackingAuthorizationStatus()
                                            : Status::NotDetermined;
}

// Gate for the three request methods, which return without an event when it is false. A true
// result also guarantees that the sub-service exists, so callers use the pointer without another
// null check. Keep the null test first.
bool QNDLCoreComplianceService::IsAppleAppTrackingSupportedOnCurrentDevice() {
    if (!appleAppTrackingServiceInstance_ || !appleAppTrackingServiceInstance_->IsEnabled()) {
        return false;
    }
    return appleAppTrackingServiceInstance_->IsSupported();
}

// Without app-tracking support there is no permission to wait for, so the answer is true.
// AppleAppTrackingTransparencyUserConsentStatus returns NotDetermined in the same situation, so
// neither result can be derived from the other.
bool QNDLCoreComplianceService::IsAppleAppTrackingTransparencyConsentAuthorized() {
    if (!IsAppleAppTrackingSupportedOnCurrentDevice()) {
        return true;
    }
    return appleAppTrackingServiceInstance_->TrackingAuthorizationStatus() == Status::Authorized;
}

// Does not make the support check of the authorized query. On a supported device NotDetermined
// gives false in both, so this is not the negation of that query.
bool QNDLCoreComplianceService::IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() {
    if (!appleAppTrackingServiceInstance_) {
        return false;
    }
    const Status status = appleAppTrackingServiceInstance_->TrackingAuthorizationStatus();
    return status == Status::Restricted || status == Status::Denied;
}

AppTrackingAuthorizationStatus QNDLCoreComplianceService::AppleAppTrackingTransparencyUserConsentStatus() {
    if (!IsAppleAppTrackingSupportedOnCurrentDevice()) {
        return Status::NotDetermined;
    }
    return appleAppTrackingServiceInstance_->TrackingAuthorizationStatus();
}

// ---- the consent request

void QNDLCoreComplianceService::ShowAppleAppTrackingTransparencyPopup(
    OnboardingViewController trackingOnboardingViewController) {
    if (!IsAppleAppTrackingSupportedOnCurrentDevice()) {
        return;
    }
    const Status status = appleAppTrackingServiceInstance_->TrackingAuthorizationStatus();
    // The system popup is only for an undecided user. A known answer therefore ends the flow at
    // once, and listeners are told the status although it did not change.
    if (status != Status::NotDetermined) {
        CompleteAuthorizationFlow(status);
        return;
    }
    if (trackingOnboardingViewController) {
        StartOnboarding(trackingOnboardingViewController, false);
    } else {
        RequestTrackingAuthorization();
    }
}

void QNDLCoreComplianceService::RequestUserConsentForAppleAppTrackingTransparency(
    OnboardingViewController trackingOnboardingViewController) {
    if (!IsAppleAppTrackingSupportedOnCurrentDevice()) {
        return;
    }
    if (!trackingOnboardingViewController) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'trackingOnboardingViewController')");
    }
    const Status status = appleAppTrackingServiceInstance_->TrackingAuthorizationStatus();
    // The second argument says whether the user has already answered. Denied gives true, so an Ok
    // from the screen leads to the system settings, because the popup would not appear again.
    // NotDetermined gives false, so an Ok leads to the popup.
    if (status != Status::Authorized) {
        StartOnboarding(trackingOnboardingViewController, status != Status::NotDetermined);
        return;
    }
    logger().Debug("ATT already requested and allowed.");
    // The screen was not shown, but it still receives the final status through Dispose. No consent
    // event is raised on this path.
    trackingOnboardingViewController->Dispose(false, Status::Authorized);
}

void QNDLCoreComplianceService::OpenAppleAppTrackingTransparencyPreferencesInSettings() {
    if (!IsAppleAppTrackingSupportedOnCurrentDevice()) {
        return;
    }
    appleAppTrackingServiceInstance_->OpenTrackingPreferences();
    Helper::TrackATTFunnelOpenSettingStepEvent();
}

void QNDLCoreComplianceService::StartOnboarding(
    const OnboardingViewController& trackingOnboardingViewController, bool allowOpenSettings) {
    // Tested before any member changes, so a refused request leaves the running onboarding as it
    // was.
    if (inProgressAppleTrackingOnboardingViewController_) {
        Exceptions::ZVError error;
        error.ErrorMessage = kOnboardingInProgress;
        throw Exceptions::ZVException(std::move(error));
    }
    // Both members are set before Show, because a screen may complete while Show is still running
    // and the completion step needs the running screen and the permission.
    inProgressAppleTrackingOnboardingViewController_ = trackingOnboardingViewController;
    allowiOSOpenPrivacySettings_ = allowOpenSettings;
    try {
        trackingOnboardingViewController->AddOnComplete(onboardingCompleteHandler_);
        trackingOnboardingViewController->Show(*this);
        // Written after Show has returned, so a screen that throws from Show is not remembered as
        // displayed. Without a persistence service the onboarding still runs.
        if (!allowOpenSettings && persistencyService_) {
            persistencyService_->SetBool(Consts::PersistencyAppleATTOnBoardingDisplayedOnAppStartBeforeFlag,
                                         true, true);
        }
    } catch (...) {
        // The screen is forgotten, and so that it cannot complete a flow that is no longer running,
        // it loses the completion step as well.
        if (inProgressAppleTrackingOnboardingViewController_ == trackingOnboardingViewController) {
            // Cleared only while this screen is still the running one. If it completed inside
            // Show, FinalizeOnboarding has already emptied the member, and a newer onboarding must
            // not be touched.
            inProgressAppleTrackingOnboardingViewController_ = nullptr;
            redirectedToPrivacySettings_ = false;
        }
        trackingOnboardingViewController->RemoveOnComplete(onboardingCompleteHandler_);
        logger().Error("Cannot show Apple Tracking Onboarding UI due to unexpected exception.",
                       std::current_exception());
    }
}

void QNDLCoreComplianceService::OnShowAppleAppTrackingTransparencyPopupWithOnboarding(
    IQNDLAppleTrackingOnboardingViewController& /*sender*/,
    const QDNLAppleTrackingOnboardingCompleteEventArgs& args) {
    // Declared outside the try block so that the catch block has a status for the screen. It stays
    // NotDetermined if the read itself fails.
    Status status = Status::NotDetermined;
    try {
        status = CurrentStatus();
        switch (args.Status()) {
            case QNDLAppleTrackingOnboardingStatus::Cancel:
                logger().Debug(
                    "Onboarding UI returned Cancel for requesting Tracking Authorization. Canceled.");
                // The screen is closed before listeners hear the status, so a listener that asks
                // for consent again finds no onboarding running.
                FinalizeOnboarding(false, status);
                CompleteAuthorizationFlow(status);
                break;
            case QNDLAppleTrackingOnboardingStatus::Ok:
                logger().Debug(
                    "Onboarding UI returned Ok for requesting Tracking Authorization. Requesting "
                    "authorization...");
                // NotDetermined goes to the popup, Denied with the settings permission goes to the
                // settings, and Denied without it ends like a cancel. On the first two routes the
                // screen stays in progress until the popup answers or the application resumes.
                if (status == Status::NotDetermined) {
                    RequestTrackingAuthorization();
                } else if (allowiOSOpenPrivacySettings_) {
                    // Marked before the application is left, so that the resume handler can tell a
                    // return from the settings from other resumes. The catch block clears it if
                    // opening fails.
                    redirectedToPrivacySettings_ = true;
                    // The answer is taken when the application resumes, which only the pause
                    // listener sees.
                    if (!setupBackgroundListener_) {
                        SetupBackgroundListener();
                        setupBackgroundListener_ = true;
                    }
                    appleAppTrackingServiceInstance_->OpenTrackingPreferences();
                } else {
                    logger().Debug(
                        "Not allowed to show iOS Tracking Preferences and ATT already answered. Cannot "
                        "continue.");
                    FinalizeOnboarding(false, status);
                    CompleteAuthorizationFlow(status);
                }
                break;
            default:
                break;
        }
    } catch (...) {
        logger().Error("Apple Tracking Onboarding cannot be completed due to unexpected exception.",
                       std::current_exception());
        redirectedToPrivacySettings_ = false;
        FinalizeOnboarding(false, status);
    }
}

void QNDLCoreComplianceService::RequestTrackingAuthorization() {
    // The answer may arrive after this service is gone. The weak pointer expires with lifetime_,
    // and the callback then drops the answer instead of using a dangling this. The check and the
    // call are separate steps, so this relies on both running on the main thread.
    std::weak_ptr<int> alive = lifetime_;
    appleAppTrackingServiceInstance_->RequestTrackingAuthorization([this, alive](Status answer) {
        if (!alive.expired()) {
            ShowAppleAppTrackingTransparencyPopupCallback(answer);
        }
    });
    Helper::TrackATTFunnelPopupShowStepShownEvent(AppleAppTrackingTransparencyUserConsentStatus(),
                                                  Helper::ATTFunnelStepPopupShowSourceAppStart);
}

void QNDLCoreComplianceService::ShowAppleAppTrackingTransparencyPopupCallback(Status status) {
    FinalizeOnboarding(true, status);
    CompleteAuthorizationFlow(status);
    Helper::TrackATTFunnelStepPopupShowResultEvent(status, appStartAppleAppTrackingConsentStatus_);
}

// Ends an onboarding at most once: a second call, or a popup requested without a screen, finds the
// member empty and returns.
void QNDLCoreComplianceService::FinalizeOnboarding(bool popupRequested, Status status) {
    if (!inProgressAppleTrackingOnboardingViewController_) {
        return;
    }
    logger().Debug("Finalizing Apple Tracking Onboarding...");
    // Forgotten first, so that whatever the screen does from here cannot find it running.
    OnboardingViewController screen = std::move(inProgressAppleTrackingOnboardingViewController_);
    inProgressAppleTrackingOnboardingViewController_ = nullptr;
    try {
        // Unsubscribed before Dispose, so that an event raised during disposal does not enter the
        // completion step again. Exceptions stop here, which lets the caller go on to report the
        // status.
        screen->RemoveOnComplete(onboardingCompleteHandler_);
        screen->Dispose(popupRequested, status);
    } catch (...) {
        logger().Error(
            "Apple Tracking Onboarding View Controller cannot be disposed and throwed an exception.",
            std::current_exception());
    }
}

// Raises the event even for an unchanged status: a cancel while the status is Denied reports
// Denied. Only the first completed flow installs the pause listener, unless the settings route
// already did.
void QNDLCoreComplianceService::CompleteAuthorizationFlow(Status status) {
    RaiseConsentChanged(status);
    if (!setupBackgroundListener_) {
        SetupBackgroundListener();
        setupBackgroundListener_ = true;
    }
}

void QNDLCoreComplianceService::SetupBackgroundListener() {
    if (!appleAppTrackingServiceInstance_ || !appleAppTrackingServiceInstance_->IsEnabled() ||
        !appleAppTrackingServiceInstance_->IsSupported()) {
        logger().Debug(
            "Cannot setup Background Listener for ATT Status changes due to Platform is not supported or "
            "enabled.");
        return;
    }
    logger().Debug("Setting up Background Listener for ATT Status changes.");
    UI::ApplicationPauseNotifier* notifier = UI::ApplicationPauseNotifier::GetInstance();
    if (!notifier) {
        return;
    }
    // Removing first keeps the handler registered once, so that a pause change does not run it
    // twice.
    notifier->RemoveOnApplicationPauseStatus(pauseStatusHandler_);
    notifier->AddOnApplicationPauseStatus(pauseStatusHandler_);
    pauseNotifier_ = notifier;
}

// Pausing caches the status and resuming compares it. If Denied was cached and the user allows
// tracking in the settings, the resume reads Authorized and raises the event. With Denied on both
// sides nothing is raised, and a resume without a cached value raises nothing either.
void QNDLCoreComplianceService::OnApplicationPauseStatus(bool paused) {
    try {
        const Status status = CurrentStatus();
        if (paused) {
            logger().Debug("Application goes to Paused state. Caching current Authorization value: {0}",
                           status);
            cachedValue_ = status;
            return;
        }
        if (inProgressAppleTrackingOnboardingViewController_) {
            // Without a redirect the onboarding is left to finish by itself. A popup answer
            // arrives through its own callback, and raising the event here as well would report it
            // twice.
            if (!redirectedToPrivacySettings_) {
                logger().Debug("Onboarding UI is active. We don't do anything...");
                cachedValue_.reset();
                return;
            }
            logger().Debug(
                "Onboarding UI is active and redirected to Privacy Settings. Finalizing the result.");
            // After a return from the settings the screen gets its final status even if the user
            // changed nothing. Only the consent event below depends on a difference.
            redirectedToPrivacySettings_ = false;
            FinalizeOnboarding(false, status);
        }
        if (cachedValue_ && *cachedValue_ != status) {
            logger().Debug(
                "Application goes to Resume state. Current Authorization value: {0}, Cached value: {1}",
                status, *cachedValue_);
            RaiseConsentChanged(status);
        } else {
            logger().Debug("Application goes to Resume state. In and Out Authorization values are the same.");
        }
        cachedValue_.reset();
    } catch (...) {
        logger().Error("Cannot take the app-tracking status on a pause change.", std::current_exception());
        // Cleared on failure too, so that a later resume does not compare against an old value.
        cachedValue_.reset();
    }
}

void QNDLCoreComplianceService::RaiseConsentChanged(Status status) {
    onAppleAppTrackingTransparencyConsentChanged_.RaiseCatching(
        [this] {
            logger().Error("A handler of OnAppleAppTrackingTransparencyConsentChanged threw an exception.",
                           std::current_exception());
        },
        static_cast<IQNDLCoreComplianceService&>(*this), status);
}

}  // namespace Corvane::Framework::Core::Compliance
