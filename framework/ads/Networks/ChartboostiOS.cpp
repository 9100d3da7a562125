/*
 * Registers Chartboost on iOS with the same predefined entry and the same two keys as the Android
 * adapter.
 */
#include "framework/ads/Networks/ChartboostiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

// Static, so that its result can be passed to the base constructor before any part of this object
// exists.
NetworkParameterBuilder::ParameterModel ChartboostiOS::Model() {
    return {{"appId", NetworkParameterBuilder::OptRequired},
            {"appSignature", NetworkParameterBuilder::OptRequired}};
}

void ChartboostiOS::Setup() {
    InitPredefined(PredefinedNetwork::Chartboost);
}

ChartboostiOS::ChartboostiOS(std::optional<std::string> appId, std::optional<std::string> appSignature)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration =
        CreateBuilder().Set("appId", std::move(appId)).Set("appSignature", std::move(appSignature)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
