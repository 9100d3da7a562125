#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Event.h"
#include "engine/Object.h"
#include "framework/consent/Adapters/IComplianceAdapter.h"
#include "framework/consent/UI/ApplicationPauseNotifier.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/interfaces/Services/Instruments/IInstrumentsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Compliance {

// Terms of service, GDPR consent and the CCPA choice. At boot (Start) it decides from the
// persisted answers, the locale and the backend's latest legal version which dialogs the player
// must see, shows them on the compliance canvas, reports the answers to the consent backend and
// then raises OnBootChecksCompleted on a later frame. Afterwards it serves the privacy settings,
// the "show my data" and "delete my data" requests and the legal pages.
//
// Main thread, except that the three events may be subscribed to and unsubscribed from any
// thread. Backend replies and delayed actions arrive on the main thread; none of them outlives
// the service.
class ComplianceService final : public Core::Services::Base::AbstractService, public IComplianceService {
public:
    using DialogController = UI::ComplianceDialogController;
    using QuitApplication = std::function<void()>;

    static constexpr const char* SdkVersion = "4.0.0";
    static constexpr const char* NetworkListResource = "NetworkList";
    static constexpr const char* ContextName = "GDPRClientService";
    static constexpr const char* RollbackTimeScaleKey = "RollbackTimeScaleValue";
    static constexpr const char* GdprSkipConsentApprovalKey = "GDPRSkipConsentApproval";
    static constexpr const char* CcpaSkipConsentApprovalKey = "CCPASkipConsentApproval";
    static constexpr const char* FunnelEvent = "gdpr_funnel";

    // The persisted keys.
    struct Keys {
        static const std::string TermsOfServicesStatus;        // bool, flushed
        static const std::string TermsOfServicesStatusSynced;  // bool, flushed
        static const std::string ConsentStatus;                // int, flushed
        static const std::string ConsentStatusSynced;          // bool, flushed
        static const std::string ConsentShowedOnce;            // bool
        static const std::string OriginalLocale;               // text
        static const std::string LastLocale;                   // text
        static const std::string AcceptedLegalVersions;        // JSON list of texts, flushed
        static const std::string LegalVersionSyncedOnce;       // bool, flushed
        static const std::string CcpaStatus;                   // int, flushed
        static const std::string CcpaStatusSynced;             // bool, flushed
        static const std::string CcpaStatusAttributionSynced;  // bool, flushed
        static const std::string LastReadAdNetworkList;        // text
        static const std::string LastControlledAppVersion;     // text
    };

    ComplianceService();
    explicit ComplianceService(ComplianceServiceConsts::DeleteDataFromDevice onDeleteDataFromDevice);
    // With a consent backend client of the caller's, which Awake keeps.
    ComplianceService(ComplianceServiceConsts::DeleteDataFromDevice onDeleteDataFromDevice,
                      std::shared_ptr<Adapters::IComplianceAdapter> adapter);
    ~ComplianceService() override;

    // IComplianceService.
    void AddOnBootChecksCompleted(const ComplianceEventHandler& handler) override;
    void RemoveOnBootChecksCompleted(const ComplianceEventHandler& handler) override;
    void AddOnCCPAConsentChanged(const ComplianceEventHandler& handler) override;
    void RemoveOnCCPAConsentChanged(const ComplianceEventHandler& handler) override;
    void AddOnGDPRConsentChanged(const ComplianceEventHandler& handler) override;
    void RemoveOnGDPRConsentChanged(const ComplianceEventHandler& handler) override;

    void ShowPrivacyPolicySettings() override;
    void OverrideRollbackTimeScaleValue(float rollbackValue) override { _rollbackTimeScale = rollbackValue; }
    Compliance::ConsentStatus GetCCPAConsentStatus() override;
    Compliance::ConsentStatus GetGDPRConsentStatus() override;
    bool IsGDPRApplies() override;
    bool IsCCPADenied() override;
    bool IsAnyComplianceApplies() override;
    Compliance::ConsentStatus GetCurrentComplianceConsentStatus() override;

    // IService: Awake makes the backend client, Start runs the boot checks.
    void Awake() override;
    void Start() override;
    void Destroy() override {}

    // The context flags that suppress the GDPR consent and the CCPA choice.
    bool IsGDPRConsentDialogSkippingNeeded() const;
    bool IsCCPAConsentDialogSkippingNeeded() const;
    std::string GetOriginalLocale();
    std::string GetLastLocale();
    bool getGDPRConsentShowedOnce();

    float RollbackTimeScale() const { return _rollbackTimeScale; }
    // The controller of the compliance canvas; nullptr until it is made (or after the engine
    // destroyed it).
    DialogController* GetDialogController() const { return _dialogController.Get(); }
    // What ends the application after a deletion of the player's data; the engine's quit unless
    // set (tests set their own).
    void SetQuitApplication(QuitApplication quit) { _quitApplication = std::move(quit); }
    // Takes every handler off the controller's events again.
    void UnsubscribeDialogEvents();

private:
    // The subscribers of one event, replaced as a whole under a lock, so that subscribing from
    // any thread is safe while the main thread raises a snapshot.
    class HandlerList {
    public:
        void Add(const ComplianceEventHandler& handler);
        void Remove(const ComplianceEventHandler& handler);
        std::shared_ptr<const std::vector<ComplianceEventHandler>> Snapshot() const;

    private:
        mutable std::mutex _mutex;
        std::shared_ptr<const std::vector<ComplianceEventHandler>> _handlers =
            std::make_shared<const std::vector<ComplianceEventHandler>>();
    };

    // Boot.
    [[nodiscard]] bool CreateDialog();
    void BuildQueueAndShow(bool tosAccepted, Compliance::ConsentStatus gdprStatus, bool legalAmended);
    [[nodiscard]] bool BuildDialogQueue(bool tosAccepted, Compliance::ConsentStatus gdprStatus,
                                        bool legalAmended);
    [[nodiscard]] bool isAdNetworksChanged();
    void CompleteProcess();
    void syncGDPRStatusIfNecessary();
    void syncLegalVersionOnce();
    void handleLegalVersionSyncAction(const std::string& version);
    void OnTermOfServiceResult(bool accepted);
    void OnConsentResult(bool allowed);
    void SetLastReadAdNetworks();
    void OnApplicationPauseStatus(bool paused);
    void SubscribeToPauseNotifier();
    UI::ApplicationPauseNotifier* GetApplicationPauseNotifier();
    std::vector<std::string> ReadAcceptedLegalVersions();
    void PersistAcceptedLegalVersions();

    // Privacy settings and personal data.
    [[nodiscard]] bool ConnectionErrorOccured();
    void OnConsentResultWithImmediateSync(bool changed, Compliance::ConsentStatus status);
    void OnCCPAResultWithImmediateSync(bool changed, Compliance::ConsentStatus status);
    void syncCCPAStatusIfNecessary();
    void syncCCPAStatusWithAttributionSdkIfNecessary();
    void setAttributionSdkEnabled(Compliance::ConsentStatus status);
    void OnShowMyDataRequest();
    void OnShowMyData(const std::string& email);
    void OnConfirmation(const std::string& email, const std::string& code);
    void OnRequestNewCode(const std::string& email);
    void OnRequestCode(const std::optional<std::string>& email);
    void OnDeleteDataRequest(bool confirmed);
    void OnDeleteDataConfirmedRequest(bool confirmed);
    void OnDeleteDataSucceeded();
    void OnDeletedDataResult();
    void OpenLegalPage(std::string_view key, std::string_view fallback);
    void ShowErrorDialog();
    void Quit();

    // Shared.
    bool IsReachable() const;
    void DelayedActionWithRegularWait(float delay, std::function<void()> action);
    void SendGdprClientAnalyticsEvent(const std::string& type, const std::string& step,
                                      const std::string& legalVersion = {});
    void OnDialogShown(UI::DialogType type);
    void OnDialogHidden(UI::DialogType type, bool closeAction);
    void Raise(const HandlerList& list, Compliance::ConsentStatus status);
    Compliance::ConsentStatus ReadStatus(const std::string& key);
    // Runs the step; an exception is logged at Error and false returned.
    bool Guarded(const char* step, const std::function<void()>& body);
    // A reply or delayed action that does nothing once the service is gone.
    template <class F>
    auto Alive(F f);

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> _persistenceService{this};
    Core::Services::Base::ServiceDependency<User::IUserService> _userService{this};
    Core::Services::Base::ServiceDependency<Analytics::IAnalyticsService> _analyticsService{this};
    Core::Services::Base::ServiceDependency<Instruments::IInstrumentsService> _instrumentsService{this};
    Core::Services::Base::ServiceDependency<Core::Compliance::IQNDLCoreComplianceService>
        _coreComplianceService{this};

    std::shared_ptr<Adapters::IComplianceAdapter> _adapter;
    UI::CanvasOrientation _screenOrientation = UI::CanvasOrientation::Portrait;
    float _rollbackTimeScale = 1.0f;
    Engine::Ref<DialogController> _dialogController;
    ComplianceServiceConsts::DeleteDataFromDevice _onDeleteDataFromDevice;
    Engine::Ref<UI::ApplicationPauseNotifier> _applicationPauseNotifier;
    std::string _originalLocale;
    std::string _currentLocale;
    std::vector<std::string> _amendedLegalVersions;
    // The EEA test of the last locale asked about, which the consent queries ask often.
    std::string _eeaCheckedLocale;
    bool _eeaCheckedResult = false;

    HandlerList _onBootChecksCompleted;
    HandlerList _onCCPAConsentChanged;
    HandlerList _onGDPRConsentChanged;

    QuitApplication _quitApplication;
    // The subscriptions on the controller's events, with the controller they were made on.
    std::vector<std::function<void()>> _dialogUnsubscribers;
    ::Base::HandlerId _queueCompletedId = 0;
    ::Base::HandlerId _pauseHandlerId = 0;
    ::Base::HandlerId _sceneChangedId = 0;
    bool _pauseSubscribed = false;
    bool _completionRan = false;
    // Replies and delayed actions hold it weakly: once the service is gone they do nothing.
    std::shared_ptr<ComplianceService*> _alive = std::make_shared<ComplianceService*>(this);
};

}  // namespace Corvane::Framework::Services::Compliance
