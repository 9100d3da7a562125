/*
 * Builds a generic entry whose adapter class name is looked up under "SmaatoAndroid". The
 * publisher id is required; adTestMode is optional, so the configuration passes its checks without
 * it.
 */
#include "framework/ads/Networks/SmaatoAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel SmaatoAndroid::Model() {
    return {{"publisherId", NetworkParameterBuilder::OptRequired},
            {"adTestMode", NetworkParameterBuilder::OptOptional}};
}

void SmaatoAndroid::Setup() {
    InitGeneric("SmaatoAndroid");
}

SmaatoAndroid::SmaatoAndroid(std::optional<std::string> publisherId) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("publisherId", std::move(publisherId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
