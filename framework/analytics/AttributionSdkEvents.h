#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework/analytics/EventTypes.h"
#include "framework/interfaces/Services/Analytics/AnalyticsImplementationEvent.h"

namespace Corvane::Framework::Services::Analytics {

// The attribution SDK told its device id (after a session or an event it tracked).
class AttributionSdkAttributionEvent final : public AnalyticsImplementationEvent {
public:
    explicit AttributionSdkAttributionEvent(std::string advertisingId)
        : AnalyticsImplementationEvent("Adjust", EventTypes::AdjustAttributionEvent, ::Base::Value()),
          advertisingId_(std::move(advertisingId)) {}

    const std::string& AdvertisingId() const { return advertisingId_; }

private:
    std::string advertisingId_;
};

// The attribution SDK updated the install's SKAdNetwork conversion value.
class AttributionSdkIOS14SKANConversionValueUpdateEvent final : public AnalyticsImplementationEvent {
public:
    explicit AttributionSdkIOS14SKANConversionValueUpdateEvent(std::int32_t value)
        : AnalyticsImplementationEvent("Adjust", EventTypes::AdjustSKANConversionValueUpdate,
                                       ::Base::Value()),
          value_(value) {}

    std::int32_t IOS14SKANConversionValue() const { return value_; }

private:
    std::int32_t value_;
};

}  // namespace Corvane::Framework::Services::Analytics
