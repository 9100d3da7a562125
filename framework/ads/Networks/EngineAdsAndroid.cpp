/*
 * Registers the EngineAds network on Android as a predefined entry and builds its configuration
 * from a single game id.
 */
#include "framework/ads/Networks/EngineAdsAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel EngineAdsAndroid::Model() {
    return {{"gameId", NetworkParameterBuilder::OptRequired}};
}

void EngineAdsAndroid::Setup() {
    InitPredefined(PredefinedNetwork::EngineAds);
}

EngineAdsAndroid::EngineAdsAndroid(std::optional<std::string> gameId) : MediatedNetworkAdapter(Model()) {
    // Sets the network's identity first; the configuration is assigned after it.
    Setup();
    NetworkConfiguration = CreateBuilder().Set("gameId", std::move(gameId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
