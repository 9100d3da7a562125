#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/attribution/AbstractAttributionProvider.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/QNDLAppleSKANAppAttributionProviderData.h"
#include "framework/attribution/QNDLAttributionSystemVersion.h"

namespace Corvane::Framework::Services::Attribution {

// The in-house manager of the SKAdNetwork conversion value on iOS ("APPLE-SKAN20"). Its first
// usable start opens the attribution window by sending the first-install key; from then on every
// event key that maps to a higher value raises the device's value, until the window (measured
// from "skanTS") is over. Its record is persisted under "qndl-skan-attr-data"; each step is
// reported as "attr_skan".
//
// The provider is usable while it is enabled (its Awake enables it for a Version2 installation
// and disables it for any other), the device supports SKAdNetwork and the window is not
// completed. Main thread only.
class AppleSKANAttributionProvider final : public AbstractAttributionProvider {
public:
    static constexpr const char* ProviderId = "APPLE-SKAN20";
    // The key of the first install, sent at the first start; registered with FirstInstallEventValue
    // unless the configured map already holds it.
    static constexpr const char* FirstInstallEventKey = "f6e0c134-47f3-4b02-b86b-2070fbb126f3";
    static constexpr std::int32_t FirstInstallEventValue = 0;
    static constexpr const char* PersistencyKey = "qndl-skan-attr-data";
    static constexpr std::int32_t DefaultAttributionWindowTimeLimit = 86400;
    // The estimate of attribution after an update: that many seconds after it, whatever the window.
    static constexpr std::int64_t EstimatedAttributionDelay = 86400;

    // device: its clock and native calls are used (empty members: the device's own).
    AppleSKANAttributionProvider(IQNDLAttributionService* attributionService,
                                 std::shared_ptr<Persistence::IPersistencyService> persistencyService,
                                 std::shared_ptr<Analytics::IAnalyticsService> analyticsService,
                                 const AttributionDevice& device = {});

    // The window and the events of the context "ctx/core-attribution", the first-install key, and
    // the enabled flag from the core service's record.
    void Awake() override;
    // Reads the record and, when usable, reports "method_init" and opens the window once.
    void Start() override;
    void Destroy() override {}
    std::string GetProviderId() override { return ProviderId; }
    // Raises the conversion value to the key's registered value. False when the provider is not
    // usable, has no record yet (it has not started), the key is empty or not registered, its value
    // is not a non-negative 32-bit integer (as text), or the update is refused.
    [[nodiscard]] bool SendAttributionProviderEvent(const std::string& eventKey,
                                                    const EventParameters* parameters) override;
    // Only logs: revenue is not tracked here.
    void SendRevenueEvent(std::int32_t amount, const std::string& isoCurrencyCode,
                          const EventParameters* parameters) override;

    // The record; none before Start, or after a start that was not usable and found none.
    const std::optional<QNDLAppleSKANAppAttributionProviderData>& Data() const { return data_; }
    std::int32_t AttributionWindowTimeLimit() const { return attributionWindowTimeLimit_; }
    // Enabled, and the device supports SKAdNetwork, and the window is not completed.
    [[nodiscard]] bool IsUsable();
    // Latched: once completed, completed for the life of the provider. Marks a record with an
    // estimate Attributed (persisted) once the window is completed.
    [[nodiscard]] bool IsAttributionWindowCompleted();
    // "skanTS" + window - now (may be negative); -1 without a record.
    std::int64_t GetAttributionWindowTimeLeft();

private:
    std::int64_t Now() const { return epochSeconds_(); }
    [[nodiscard]] bool IsEnabledAndSupported();
    [[nodiscard]] bool SendUpdateConversionValue(std::int32_t conversionValue);
    void LogNotStarting();
    [[nodiscard]] bool PersistData();

    std::optional<QNDLAppleSKANAppAttributionProviderData> data_;
    std::optional<QNDLAttributionSystemVersion> attributionSystemVersion_;
    bool attributionWindowCompleted_ = false;
    std::int32_t attributionWindowTimeLimit_ = DefaultAttributionWindowTimeLimit;
    AttributionDevice::EpochSecondsClock epochSeconds_;
    std::shared_ptr<IAppleSKANNativeBridge> skanBridge_;
};

}  // namespace Corvane::Framework::Services::Attribution
