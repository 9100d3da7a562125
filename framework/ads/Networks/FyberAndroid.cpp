/*
 * Registers Fyber on Android as a generic entry, identified by a name string, and builds its
 * one-key configuration.
 */
#include "framework/ads/Networks/FyberAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel FyberAndroid::Model() {
    return {{"appID", NetworkParameterBuilder::OptRequired}};
}

void FyberAndroid::Setup() {
    InitGeneric("FyberAndroid");
}

FyberAndroid::FyberAndroid(std::optional<std::string> appId) : MediatedNetworkAdapter(Model()) {
    Setup();
    // The key is spelled appID, as in Model(), unlike the parameter appId.
    NetworkConfiguration = CreateBuilder().Set("appID", std::move(appId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
