/*
 * Registers AppLovin on Android under a generic name, whereas the iOS adapter uses the predefined
 * entry; both constructors share Model() and Setup().
 */
#include "framework/ads/Networks/AppLovinAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel AppLovinAndroid::Model() {
    return {{"sdk_key", NetworkParameterBuilder::OptRequired}};
}

void AppLovinAndroid::Setup() {
    InitGeneric("AppLovinAndroid");
}

// Leaves NetworkConfiguration as the base class initialised it, since no builder runs here.
AppLovinAndroid::AppLovinAndroid() : MediatedNetworkAdapter(Model()) {
    Setup();
}

AppLovinAndroid::AppLovinAndroid(std::optional<std::string> sdkKey) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("sdk_key", std::move(sdkKey)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
