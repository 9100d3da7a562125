/*
 * Registers AppLovin on iOS as a predefined network, with one constructor that stops after Setup()
 * and one that goes on to build the key configuration.
 */
#include "framework/ads/Networks/AppLoviniOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel AppLoviniOS::Model() {
    return {{"sdk_key", NetworkParameterBuilder::OptRequired}};
}

void AppLoviniOS::Setup() {
    InitPredefined(PredefinedNetwork::AppLovin);
}

// The OptRequired sdk_key is not involved here, because no builder is created.
AppLoviniOS::AppLoviniOS() : MediatedNetworkAdapter(Model()) {
    Setup();
}

AppLoviniOS::AppLoviniOS(std::optional<std::string> sdkKey) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("sdk_key", std::move(sdkKey)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
