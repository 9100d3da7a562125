#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/attribution/IAttributionProvider.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "framework/core/Logging/Logger.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Attribution {

// What the providers share: the services they were built with, the enabled flag (true at
// construction), the map of registered events (event key to value, the first registration of a
// key winning) and the signal handlers. The attribution service is the one that owns the
// provider, so it is held without ownership.
class AbstractAttributionProvider : public IAttributionProvider {
public:
    void AddOnAttributionProviderSignalSent(const SignalSentHandler& handler) override;
    // Takes out the last subscription of the handler.
    void RemoveOnAttributionProviderSignalSent(const SignalSentHandler& handler) override;

    // Ignored for a null value, an empty key or a key already registered; otherwise stored and
    // logged at Debug.
    void RegisterAttributionProviderEvent(const std::string& eventKey,
                                          const ::Base::Value& eventValue) override;

    bool IsEnabled() const { return enabled_; }
    const AttributionEventMap& RegisteredEvents() const { return eventMap_; }

protected:
    // attributionService must outlive the provider; analyticsService may be null.
    AbstractAttributionProvider(IQNDLAttributionService* attributionService,
                                std::shared_ptr<Persistence::IPersistencyService> persistencyService,
                                std::shared_ptr<Analytics::IAnalyticsService> analyticsService);

    // The logger of every provider class.
    static Logging::Logger& Log();

    IQNDLAttributionService* attributionService_;
    std::shared_ptr<Persistence::IPersistencyService> persistencyService_;
    std::shared_ptr<Analytics::IAnalyticsService> analyticsService_;
    bool enabled_ = true;
    AttributionEventMap eventMap_;

private:
    std::vector<SignalSentHandler> signalSent_;
};

}  // namespace Corvane::Framework::Services::Attribution
