/*
 * Builds the lists of ad units by crossing two device types with three ad types and looking up the
 * network's id for each pair in the service settings.
 */
#include "game/app/Services/MediationAdConfig.h"

#include <string>

#include <nlohmann/json.hpp>

#include "game/app/Settings/ServiceSettings.h"

namespace {

namespace Ads = Corvane::Framework::Services::Advertising;

// The ad unit id of a placement in a table of the settings; "" when it is not there.
std::string AdUnitId(const char* table, const char* device, const std::string& infoId) {
    const nlohmann::ordered_json* section = ServiceSettings::Section(MediationAdConfig::SettingsSection);
    if (!section) {
        return std::string();
    }
    // A table, device entry or id of the wrong JSON kind reads like a missing one, so malformed
    // settings cost a unit its id and nothing else.
    const auto units = section->find(table);
    if (units == section->end() || !units->is_object()) {
        return std::string();
    }
    const auto ofDevice = units->find(device);
    if (ofDevice == units->end() || !ofDevice->is_object()) {
        return std::string();
    }
    const auto id = ofDevice->find(infoId);
    return id != ofDevice->end() && id->is_string() ? id->get<std::string>() : std::string();
}

// The info id is also the lookup key: prefix "TEST_" and name "BANNER" read "TEST_BANNER" under
// "Mobile", then under "Tablet". A unit without an id keeps its place with an empty one, so the
// list has six entries in a fixed order.
std::vector<Ads::AdUnitInfo> Table(const char* table, const std::string& prefix) {
    std::vector<Ads::AdUnitInfo> units;
    units.reserve(6);
    for (const auto& [deviceType, device] :
         {std::pair{Ads::AdDeviceType::Mobile, "Mobile"}, std::pair{Ads::AdDeviceType::Tablet, "Tablet"}}) {
        for (const auto& [adType, name] :
             {std::pair{Ads::AdType::Banner, "BANNER"}, std::pair{Ads::AdType::Interstitial, "INTERSTITIAL"},
              std::pair{Ads::AdType::RewardedVideo, "REWARDED_VID"}}) {
            const std::string infoId = prefix + name;
            units.emplace_back(deviceType, infoId, AdUnitId(table, device, infoId), adType);
        }
    }
    return units;
}

}  // namespace

std::vector<Ads::AdUnitInfo> MediationAdConfig::IDs() {
    return Table(AdUnitIdsKey, "");
}

std::vector<Ads::AdUnitInfo> MediationAdConfig::FacebookTestIDs() {
    return Table(FacebookTestAdUnitIdsKey, "TEST_");
}
