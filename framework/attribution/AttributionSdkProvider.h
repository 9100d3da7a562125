#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/attribution/AbstractAttributionProvider.h"
#include "framework/attribution/QNDLAppAttributionProviderData.h"

namespace Corvane::Framework::Services::Attribution {

// The attribution SDK's provider ("ADJUST"), registered on every platform. Its own sends do
// nothing. Were the SDK the owner of SKAdNetwork (nothing in this build says so), its start would
// subscribe to the analytics service's notices and report each conversion-value update of the SDK
// as an "attr_skan" success. Main thread only.
class AttributionSdkProvider final : public AbstractAttributionProvider {
public:
    static constexpr const char* ProviderId = "ADJUST";
    static constexpr const char* PersistencyKey = "qndl-adjust-attr-data";
    static constexpr const char* FirstInstallEventKey = "f6e0c134-47f3-4b02-b86b-2070fbb126f3";
    static constexpr std::int32_t FirstInstallEventValue = 0;
    // The notice of the SDK's conversion-value updates.
    static constexpr const char* EventTypeSKANConversionValueUpdate = "AdjustSKANConversionValueUpdate";

    AttributionSdkProvider(IQNDLAttributionService* attributionService,
                           std::shared_ptr<Persistence::IPersistencyService> persistencyService,
                           std::shared_ptr<Analytics::IAnalyticsService> analyticsService);

    void Awake() override {}
    void Start() override;
    // Unsubscribes from the analytics service's notices.
    void Destroy() override;
    std::string GetProviderId() override { return ProviderId; }
    // Always false; nothing is sent.
    [[nodiscard]] bool SendAttributionProviderEvent(const std::string& eventKey,
                                                    const EventParameters* parameters) override;
    void SendRevenueEvent(std::int32_t amount, const std::string& isoCurrencyCode,
                          const EventParameters* parameters) override;

    // Whether the SDK owns the SKAdNetwork updates; false, and never set in this build.
    bool IsIOS14SKANAttributionManagedByAttributionSdk() const { return ios14SKANManagedByAttributionSdk_; }
    // The SDK's record slot; always empty.
    const std::optional<QNDLAppAttributionProviderData>& Data() const { return data_; }

private:
    void OnImplementationEventReceived(const Analytics::AnalyticsImplementationEvent& ev);

    bool ios14SKANManagedByAttributionSdk_ = false;
    // Stays empty: nothing builds, reads or writes the SDK's record in this build.
    std::optional<QNDLAppAttributionProviderData> data_;
    Analytics::IAnalyticsService::ImplementationEventDelegate implementationEventDelegate_;
};

}  // namespace Corvane::Framework::Services::Attribution
