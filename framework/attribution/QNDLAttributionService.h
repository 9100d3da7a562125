#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/IAttributionProvider.h"
#include "framework/attribution/IOS14SKANManagedByProvider.h"
#include "framework/attribution/QNDLAppAttributionData.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Attribution {

// The attribution facts of the installation and the routing of attribution events to the
// attribution providers of the platform. Start-up's third tier boots it under
// IQNDLAttributionService (see Factory).
//
// Its Start registers the providers (on iOS, while the in-house provider owns SKAdNetwork,
// "APPLE-SKAN20"; always "ADJUST"), settles the first-install record under
// "qndl-attribution-app-data" (a first install records {now, Version2}; an existing installation
// without a readable record is recorded once and for all as {1451606400, Version1}), initialises
// the "attr_skan" reports and awakes and starts the providers in registration order.
//
// It depends on the persistence and the user service. The analytics service is taken from the
// service locator when it has booted there (earlier tiers); without it the service works the
// same and reports nothing. Main thread only.
class QNDLAttributionService final : public Core::Services::Base::AbstractService,
                                     public IQNDLAttributionService {
public:
    using ServiceMaker = std::function<std::shared_ptr<IQNDLAttributionService>()>;

    // Owner ZV_CUSTOM, an empty registry, the device's own platform, clock and native calls.
    QNDLAttributionService();
    explicit QNDLAttributionService(const AttributionDevice& device);
    ~QNDLAttributionService() override;

    // The maker for start-up's tier-3 attribution slot (ZVAppServiceFactory::AttributionService):
    // each call makes a new service over the given device.
    static ServiceMaker Factory(const AttributionDevice& device = {});

    // The SKAdNetwork owner from the context, and the first-install flag of the user service.
    void Awake() override;
    void Start() override;
    // Drops the record, destroys every provider and empties the registry.
    void Destroy() override;

    void AddOnApplicationAttributionSignalSent(const SignalSentHandler& handler) override;
    void RemoveOnApplicationAttributionSignalSent(const SignalSentHandler& handler) override;
    // The user service's answer, taken in Awake.
    bool IsFirstInstallSession() override;
    // The record's "fit"; -1 without a record (before Start, after Destroy).
    std::int64_t GetFirstInstallTimestamp() override;
    // Hands the key and value to the provider of that id, when registered; nothing for a null value
    // or an empty key.
    void RegisterAttributionEvent(const std::string& providerId, const std::string& eventKey,
                                  const ::Base::Value& defaultEventValue) override;
    // Hands the key to every provider in registration order; their answers are not used.
    void SendAttributionEvent(const std::string& eventKey, const EventParameters* parameters) override;

    // The first-install record; none before Start and after Destroy.
    const std::optional<QNDLAppAttributionData>& AppAttributionData() const { return appAttributionData_; }
    IOS14SKANManagedByProvider Ios14SKANAttributionManagedBy() const {
        return ios14SKANAttributionManagedBy_;
    }
    // The registered provider of the id, or null.
    std::shared_ptr<IAttributionProvider> GetProvider(const std::string& providerId) const;
    // The ids of the registered providers, in registration order.
    std::vector<std::string> GetProviderIds() const;

private:
    void RegisterProviders();
    void RegisterProvider(const std::shared_ptr<IAttributionProvider>& provider);
    void ReadAttributionManagedBy();
    void SettleAppAttributionData();
    // False without a record or when the write failed (logged at Error).
    [[nodiscard]] bool PersistAppAttributionData();

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    Core::Services::Base::ServiceDependency<User::IUserService> userService_{this};
    std::shared_ptr<Analytics::IAnalyticsService> analyticsService_;

    ::Base::OrderedMap<std::string, std::shared_ptr<IAttributionProvider>> providers_;
    std::optional<QNDLAppAttributionData> appAttributionData_;
    bool firstInstall_ = false;
    IOS14SKANManagedByProvider ios14SKANAttributionManagedBy_ = IOS14SKANManagedByProvider::ZV_CUSTOM;
    AttributionDevice device_;
    std::vector<SignalSentHandler> signalSent_;
    // Subscribed to every provider's signal; it does nothing.
    IAttributionProvider::SignalSentHandler providerSignalHandler_;
};

}  // namespace Corvane::Framework::Services::Attribution
