#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Event.h"
#include "framework/analytics/ATTAttributionSdkAdapterRunMode.h"
#include "framework/analytics/IAnalyticsAdapter.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Infra/DeviceInfo.h"
#include "framework/core/Infra/Platform.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Analytics {

// The one entry of the game's and the framework's analytics: fans every call out to its back ends
// in list order. Built without a list, its Awake makes the own-client back end and, by the
// app-tracking run mode of the context "AnalyticsService", the platform and the app-tracking
// consent, the attribution-SDK (or the mock) back end. It is ready once every back end started
// ready; until then (and for good after a failed start) tracking is dropped with a Fatal line.
// Main thread only.
class AnalyticsService final : public Core::Services::Base::AbstractService, public IAnalyticsService {
public:
    using AdapterList = std::vector<std::shared_ptr<IAnalyticsAdapter>>;

    static constexpr const char* ContextName = "AnalyticsService";
    static constexpr const char* KeyEnvironment = "Environment";
    static constexpr const char* KeyRunMode = "ATTAdjustRunMode";

    // What the adapter choice appends after the own-client back end.
    enum class AttributionChoice { None, AttributionSdk, Mock };

    // A given list is used as it is; none makes the list in Awake. The platform is the device's
    // unless given.
    explicit AnalyticsService(std::optional<AdapterList> adapters = std::nullopt,
                              Core::Infra::Platform platform = Core::Infra::DeviceInfo::Platform());
    ~AnalyticsService() override;

    // The adapter choice of Awake.
    static AttributionChoice ChooseAttributionAdapter(ATTAttributionSdkAdapterRunMode runMode,
                                                      Core::Infra::Platform platform, bool consentAuthorized);

    void Awake() override;
    void Start() override;
    void Destroy() override;

    void AddImplementationEventDelegate(const ImplementationEventDelegate& listener) override;
    void RemoveImplementationEventDelegate(const ImplementationEventDelegate& listener) override;
    void AddOnSessionEnding(const SessionListener& listener) override;
    void RemoveOnSessionEnding(const SessionListener& listener) override;
    void AddOnSessionEnded(const SessionListener& listener) override;
    void RemoveOnSessionEnded(const SessionListener& listener) override;
    void AddOnSessionCreated(const SessionListener& listener) override;
    void RemoveOnSessionCreated(const SessionListener& listener) override;

    Core::Infra::Environment Environment() override { return environment_; }
    bool IsReady() override { return ready_; }
    ::Base::Value CreateServerRevenueEvent(const std::string& implementation, int amount,
                                           const AnalyticsTextMap* parameters) override;
    void TrackRevenue(int amount, const AnalyticsTextMap* parameters) override;
    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override;
    void PublishEvent(const AnalyticsImplementationEvent& ev) override;
    void DestroyAnalyticsData() override;
    std::shared_ptr<IAnalyticsAdapter> GetImplementationById(const std::string& id) override;

    // A payload provider for every back end, and its removal.
    void AddConfigFromContext(const std::string& key, const IAnalyticsAdapter::ConfigProvider& provider);
    void RemoveConfigFromContext(const std::string& key);

    // The back ends in list order.
    const AdapterList& Adapters() const { return adapters_; }
    ATTAttributionSdkAdapterRunMode RunMode() const { return runMode_; }

    // The app-tracking consent listener.
    void AppleAppTransparencyTrackingStatusChangeListener(
        AppTrackingTransparency::AppTrackingAuthorizationStatus status);
    // Awakes and starts a back end of an id the list does not hold yet and appends it; otherwise
    // enables the attribution-SDK back end again and drops the new one.
    void AddImplementationAfterInit(std::shared_ptr<IAnalyticsAdapter> newAdapter);

private:
    [[nodiscard]] bool ReadContext();
    void AddAttributionSdkAdapter();
    [[nodiscard]] bool CheckReady();
    void OnAdapterFailureEvent(const Persistence::Adapters::AdapterFailedEventArgs& args);

    Core::Compliance::HandlerList<ImplementationEventDelegate> implementationEvents_;
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    Core::Services::Base::ServiceDependency<User::IUserService> userService_{this};
    Core::Services::Base::ServiceDependency<Core::Compliance::IQNDLCoreComplianceService>
        coreComplianceService_{this};
    ATTAttributionSdkAdapterRunMode runMode_ = ATTAttributionSdkAdapterRunMode::Normal;
    AdapterList adapters_;
    bool adaptersGiven_ = false;
    bool ready_ = false;
    Core::Infra::Environment environment_ = Core::Infra::Environment::Unknown;
    Core::Infra::Platform platform_;
    Core::Compliance::IQNDLCoreComplianceService::ConsentChangedHandler consentChanged_;
    std::optional<::Base::HandlerId> adapterFailedHandler_;
};

}  // namespace Corvane::Framework::Services::Analytics
