/*
 * Registers the EngineAds network on iOS with the same predefined entry and gameId key as on
 * Android.
 */
#include "framework/ads/Networks/EngineAdsiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel EngineAdsiOS::Model() {
    return {{"gameId", NetworkParameterBuilder::OptRequired}};
}

void EngineAdsiOS::Setup() {
    InitPredefined(PredefinedNetwork::EngineAds);
}

// The id is moved into the builder, so sdk-side code reads it from NetworkConfiguration, not from
// this parameter.
EngineAdsiOS::EngineAdsiOS(std::optional<std::string> gameId) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("gameId", std::move(gameId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
