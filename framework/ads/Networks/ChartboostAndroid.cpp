/*
 * Registers Chartboost on Android as a predefined network and builds its configuration from an app
 * id and a signature, both declared OptRequired.
 */
#include "framework/ads/Networks/ChartboostAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel ChartboostAndroid::Model() {
    return {{"appId", NetworkParameterBuilder::OptRequired},
            {"appSignature", NetworkParameterBuilder::OptRequired}};
}

void ChartboostAndroid::Setup() {
    InitPredefined(PredefinedNetwork::Chartboost);
}

// Both arguments are taken by value and moved into the builder, so they must not be read
// afterwards.
ChartboostAndroid::ChartboostAndroid(std::optional<std::string> appId,
                                     std::optional<std::string> appSignature)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration =
        CreateBuilder().Set("appId", std::move(appId)).Set("appSignature", std::move(appSignature)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
