#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "framework/ads/AdEventData.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"

namespace Corvane::Framework::Services::Advertising {

// Sends the ad service's "ad_request" analytics event.
class AdUtility {
public:
    using Parameters = Base::OrderedMap<std::string, std::string>;

    explicit AdUtility(std::shared_ptr<Analytics::IAnalyticsService> analyticsProvider);

    // Entries added to every later event after the fixed ones; a key equal to a fixed one
    // ("type", "ad_unit_id", "network_type", "mp_adUnitID") is left out, so the fixed entries
    // always say what happened.
    void SetExtraAnalyticParameters(Parameters parameters);

    // "type", "ad_unit_id" (the placement's info id), "network_type" (empty when none), then
    // "mp_adUnitID" when the network data holds "adUnitID", then the extra parameters.
    void TrackAdEvent(const std::string& type, const std::string& adUnitID,
                      const std::optional<std::string>& networkType = std::nullopt,
                      const AdEventData::NetworkDataMap* networkData = nullptr);

private:
    std::shared_ptr<Analytics::IAnalyticsService> _analyticsProvider;
    std::optional<Parameters> _analyticsParameters;
};

}  // namespace Corvane::Framework::Services::Advertising
