/*
 * Sets up the predefined Vungle entry and builds its configuration from the app id, the one
 * required key; without a usable id the configuration is null.
 */
#include "framework/ads/Networks/VungleAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel VungleAndroid::Model() {
    return {{"appId", NetworkParameterBuilder::OptRequired}};
}

void VungleAndroid::Setup() {
    InitPredefined(PredefinedNetwork::Vungle);
}

VungleAndroid::VungleAndroid(std::optional<std::string> appId) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("appId", std::move(appId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
