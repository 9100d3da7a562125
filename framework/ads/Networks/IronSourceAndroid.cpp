/*
 * Marks the entry as the predefined ironSource network, then builds a one-key configuration from
 * the application key; a none or blank key leaves the configuration null but the entry still
 * predefined.
 */
#include "framework/ads/Networks/IronSourceAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel IronSourceAndroid::Model() {
    return {{"applicationKey", NetworkParameterBuilder::OptRequired}};
}

void IronSourceAndroid::Setup() {
    InitPredefined(PredefinedNetwork::IronSource);
}

IronSourceAndroid::IronSourceAndroid(std::optional<std::string> applicationKey)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("applicationKey", std::move(applicationKey)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
