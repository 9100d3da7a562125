#pragma once

#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "framework/analytics/AbstractAnalyticsAdapter.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Analytics {

// The back end of the in-house analytics client (ZVA): configures it from the context
// "AnalyticsService" and the device's ids, initialises it and forwards every call to it. On the
// first attribution notice of an installation it has the client post the attribution id mapping;
// the persisted flag "AttributionSent" is set only once the server accepted a mapping, so a failed
// one is tried again at the next notice, and one mapping at most is in flight at a time.
class CorvaneAnalyticsAdapter final : public AbstractAnalyticsAdapter {
public:
    static constexpr const char* ImplementationId = "CorvaneAnalytics";
    static constexpr const char* AttributionSentKey = "AttributionSent";
    // The type of the context's "PayloadExtras".
    using PayloadExtras = ::Base::OrderedMap<std::string, SDK::PayloadProvider>;

    CorvaneAnalyticsAdapter(
        std::shared_ptr<Persistence::IPersistencyService> persistencyService,
        std::shared_ptr<User::IUserService> userService,
        std::shared_ptr<Core::Compliance::IQNDLCoreComplianceService> coreComplianceService);
    ~CorvaneAnalyticsAdapter() override;

    void AddOnSessionEnding(const SessionListener& listener) override { onSessionEnding_.Add(listener); }
    void RemoveOnSessionEnding(const SessionListener& listener) override {
        onSessionEnding_.Remove(listener);
    }
    void AddOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Add(listener); }
    void RemoveOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Remove(listener); }
    void AddOnSessionCreated(const SessionListener& listener) override { onSessionCreated_.Add(listener); }
    void RemoveOnSessionCreated(const SessionListener& listener) override {
        onSessionCreated_.Remove(listener);
    }

    void SetService(IAnalyticsService* service) override;

    // The client's server-revenue record (an SDK::Event), or the empty value.
    ::Base::Value CreateServerRevenueEvent(int amount, const AnalyticsTextMap* parameters) override;
    void TrackRevenue(int amount, const AnalyticsTextMap* parameters) override;
    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override;

    void AddConfigFromContext(const std::string& key, ConfigProvider provider) override;
    void RemoveConfigFromContext(const std::string& key) override;

    void Start() override;
    void Destroy() override;

    std::string GetImplementationId() override { return ImplementationId; }
    void DestroyAnalyticsData() override;
    void Enable(bool isEnabled) override;

    // The client's configuration, shared with the client once it is initialised.
    const std::shared_ptr<SDK::ZVAConfig>& Config() const { return config_; }
    // The configuration step of Start: false (logged) when the context does not configure the client.
    [[nodiscard]] bool SetConfigFromContext();

private:
    struct MappingState;

    void OnImplementationEventReceived(const AnalyticsImplementationEvent& ev);

    std::shared_ptr<SDK::ZVAConfig> config_;
    std::shared_ptr<Persistence::IPersistencyService> persistencyService_;
    std::shared_ptr<User::IUserService> userService_;
    std::shared_ptr<Core::Compliance::IQNDLCoreComplianceService> coreComplianceService_;
    Core::Compliance::HandlerList<SessionListener> onSessionEnding_;
    Core::Compliance::HandlerList<SessionListener> onSessionEnded_;
    Core::Compliance::HandlerList<SessionListener> onSessionCreated_;
    SessionListener relayEnding_;
    SessionListener relayEnded_;
    SessionListener relayCreated_;
    IAnalyticsService::ImplementationEventDelegate implementationEventDelegate_;
    std::shared_ptr<MappingState> mapping_;
};

}  // namespace Corvane::Framework::Services::Analytics
