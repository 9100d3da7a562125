#pragma once

#include <vector>

#include "framework/ads/AdUnitInfo.h"

// The game's ad units, from which the ad service is made: each placement ("BANNER",
// "INTERSTITIAL", "REWARDED_VID") once for phones and once for tablets. The network ad unit ids
// are account settings (ServiceSettings section "MediationAdConfig": "AdUnitIds" and
// "FacebookTestAdUnitIds", each {"Mobile": {info id: ad unit id, ...}, "Tablet": {...}}); a unit
// the settings leave out has no network id and so no ads.
class MediationAdConfig {
public:
    static constexpr const char* SettingsSection = "MediationAdConfig";
    static constexpr const char* AdUnitIdsKey = "AdUnitIds";
    static constexpr const char* FacebookTestAdUnitIdsKey = "FacebookTestAdUnitIds";

    // A new list on every read: Mobile BANNER, INTERSTITIAL, REWARDED_VID, then the same for Tablet.
    static std::vector<Corvane::Framework::Services::Advertising::AdUnitInfo> IDs();
    // The same layout with "TEST_BANNER", "TEST_INTERSTITIAL" and "TEST_REWARDED_VID".
    static std::vector<Corvane::Framework::Services::Advertising::AdUnitInfo> FacebookTestIDs();

    // The ad service's test-mode switch.
    static constexpr bool TestMode = false;

    MediationAdConfig() = delete;
};
