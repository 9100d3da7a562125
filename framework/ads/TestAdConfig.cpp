/*
 * Pairs each of two device types with three ad types and asks the settings for the ad unit id of
 * each pair. Unit names repeat across device types, so a name alone does not tell a Mobile entry
 * from its Tablet twin.
 */
#include "framework/ads/TestAdConfig.h"

#include "framework/ads/AdsSettings.h"

namespace Corvane::Framework::Services::Advertising {

std::vector<AdUnitInfo> TestAdConfig::IDs() {
    std::vector<AdUnitInfo> ids;
    ids.reserve(6);
    for (AdDeviceType deviceType : {AdDeviceType::Mobile, AdDeviceType::Tablet}) {
        ids.emplace_back(deviceType, Banner, AdsSettings::TestAdUnitId(deviceType, AdType::Banner),
                         AdType::Banner);
        ids.emplace_back(deviceType, Interstitial,
                         AdsSettings::TestAdUnitId(deviceType, AdType::Interstitial), AdType::Interstitial);
        ids.emplace_back(deviceType, RewardedVid,
                         AdsSettings::TestAdUnitId(deviceType, AdType::RewardedVideo), AdType::RewardedVideo);
    }
    return ids;
}

}  // namespace Corvane::Framework::Services::Advertising
