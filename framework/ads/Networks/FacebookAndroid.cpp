/*
 * Registers Facebook on Android as a predefined network, requests the CCPA listener, and builds
 * the configuration from the placement ids.
 */
#include "framework/ads/Networks/FacebookAndroid.h"

#include <utility>

#include "framework/ads/Listeners/FacebookAdsAndroidCCPAListenerService.h"

namespace Corvane::Framework::Services::Advertising {

// test_mode is declared but not set by the constructor, which its OptOptional rule permits.
NetworkParameterBuilder::ParameterModel FacebookAndroid::Model() {
    return {{"placement_ids", NetworkParameterBuilder::OptRequired},
            {"test_mode", NetworkParameterBuilder::OptOptional}};
}

void FacebookAndroid::Setup() {
    InitPredefined(PredefinedNetwork::Facebook);
}

FacebookAndroid::FacebookAndroid(std::optional<std::vector<std::string>> placementIds)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    LoadListenerOnce<FacebookAdsAndroidCCPAListenerService>();
    // A missing list goes to JsonArrayText as it stands; no null literal is substituted here.
    NetworkConfiguration = CreateBuilder().Set("placement_ids", JsonArrayText(placementIds)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
