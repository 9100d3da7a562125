/*
 * Builds the text map of one ad event and hands it to the analytics service: the fixed entries
 * first, then the network's unit id, then the stored extras. Without an analytics service nothing
 * is sent.
 */
#include "framework/mediation/AdUtility.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

AdUtility::AdUtility(std::shared_ptr<Analytics::IAnalyticsService> analyticsProvider)
    : _analyticsProvider(std::move(analyticsProvider)) {}

// A second call replaces the earlier set as a whole; nothing is merged.
void AdUtility::SetExtraAnalyticParameters(Parameters parameters) {
    _analyticsParameters = std::move(parameters);
}

void AdUtility::TrackAdEvent(const std::string& type, const std::string& adUnitID,
                             const std::optional<std::string>& networkType,
                             const AdEventData::NetworkDataMap* networkData) {
    Analytics::AnalyticsTextMap data;
    data.insert_or_assign("type", type);
    data.insert_or_assign("ad_unit_id", adUnitID);
    data.insert_or_assign("network_type", networkType.value_or(std::string()));
    if (networkData) {
        if (const Base::Value* unit = networkData->get("adUnitID")) {
            data.insert_or_assign("mp_adUnitID", unit->ToString());
        }
    }
    if (_analyticsParameters) {
        for (const auto& [key, value] : *_analyticsParameters) {
            // Skipped by name, since insert would accept this key in an event whose network data
            // gave no unit id.
            if (key != "mp_adUnitID") {
                (void)data.insert(key, value);  // false for a fixed key, which stays as it is
            }
        }
    }
    if (_analyticsProvider) {
        _analyticsProvider->TrackEvent("ad_request", &data);
    }
}

}  // namespace Corvane::Framework::Services::Advertising
