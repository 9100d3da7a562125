#pragma once

#include <vector>

#include "framework/ads/AdUnitInfo.h"

namespace Corvane::Framework::Services::Advertising {

// The test units that test mode serves in place of the configured ones.
class TestAdConfig {
public:
    static constexpr const char* Banner = "TEST_BANNER";
    static constexpr const char* Interstitial = "TEST_INTERSTITIAL";
    static constexpr const char* RewardedVid = "TEST_REWARDED_VID";

    // A new list of the six test units: Mobile banner, interstitial and rewarded video, then the
    // same for Tablet. Their ad unit ids are the account's, from the settings (AdsSettings).
    static std::vector<AdUnitInfo> IDs();
};

}  // namespace Corvane::Framework::Services::Advertising
