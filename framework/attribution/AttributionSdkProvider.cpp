/*
 * Passes conversion-value notices from the analytics service on to the attribution analytics
 * helper; its own event and revenue sends do nothing. Start subscribes the stored delegate only
 * under SDK ownership and with an analytics service present, OnImplementationEventReceived filters
 * what arrives, and Destroy takes the same delegate off again.
 */
#include "framework/attribution/AttributionSdkProvider.h"

#include <utility>

#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"

namespace Corvane::Framework::Services::Attribution {

// The delegate captures a raw this, so a subscription must be ended through Destroy before the
// object goes away. It is built once as a member so that adding and removing are given the same
// delegate.
AttributionSdkProvider::AttributionSdkProvider(
    IQNDLAttributionService* attributionService,
    std::shared_ptr<Persistence::IPersistencyService> persistencyService,
    std::shared_ptr<Analytics::IAnalyticsService> analyticsService)
    : AbstractAttributionProvider(attributionService, std::move(persistencyService),
                                  std::move(analyticsService)),
      implementationEventDelegate_(
          [this](const Analytics::AnalyticsImplementationEvent& ev) { OnImplementationEventReceived(ev); }) {}

void AttributionSdkProvider::Start() {
    Log().Debug("Starting AttributionSdkProvider (SKAdNetwork updates managed by the attribution SDK: {0})",
                ios14SKANManagedByAttributionSdk_);
    if (ios14SKANManagedByAttributionSdk_ && analyticsService_) {
        analyticsService_->AddImplementationEventDelegate(implementationEventDelegate_);
    }
}

// Asks for the removal whether or not Start subscribed; only a missing analytics service skips it.
void AttributionSdkProvider::Destroy() {
    if (analyticsService_) {
        analyticsService_->RemoveImplementationEventDelegate(implementationEventDelegate_);
    }
}

bool AttributionSdkProvider::SendAttributionProviderEvent(const std::string& /*eventKey*/,
                                                          const EventParameters* /*parameters*/) {
    return false;
}

void AttributionSdkProvider::SendRevenueEvent(std::int32_t /*amount*/, const std::string& /*isoCurrencyCode*/,
                                              const EventParameters* /*parameters*/) {}

void AttributionSdkProvider::OnImplementationEventReceived(
    const Analytics::AnalyticsImplementationEvent& ev) {
    if (ev.Type() != EventTypeSKANConversionValueUpdate) {
        return;
    }
    // The SDK's notice carries the new value as a 32-bit integer.
    const std::int32_t* conversionValue = ev.Data().TryGet<std::int32_t>();
    // Without a 32-bit integer in the data there is no value to report, so the notice is logged
    // and dropped.
    if (!conversionValue) {
        Log().Debug("{0} without a conversion value, skipping it...", ev.Type());
        return;
    }
    QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueSuccessEvent(*conversionValue, -1, -1);
}

}  // namespace Corvane::Framework::Services::Attribution
