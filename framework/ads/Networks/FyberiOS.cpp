/*
 * Registers Fyber on iOS as a generic entry whose name differs from the Android one while the key
 * stays the same.
 */
#include "framework/ads/Networks/FyberiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel FyberiOS::Model() {
    return {{"appID", NetworkParameterBuilder::OptRequired}};
}

void FyberiOS::Setup() {
    InitGeneric("FyberiOS");
}

FyberiOS::FyberiOS(std::optional<std::string> appId) : MediatedNetworkAdapter(Model()) {
    Setup();
    // Must match the appID spelling in Model().
    NetworkConfiguration = CreateBuilder().Set("appID", std::move(appId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
