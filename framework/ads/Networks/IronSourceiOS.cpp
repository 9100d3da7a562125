/*
 * Fills in a predefined ironSource entry whose single configuration key is required, so an
 * application key of none or only white space leaves NetworkConfiguration null.
 */
#include "framework/ads/Networks/IronSourceiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel IronSourceiOS::Model() {
    return {{"applicationKey", NetworkParameterBuilder::OptRequired}};
}

void IronSourceiOS::Setup() {
    InitPredefined(PredefinedNetwork::IronSource);
}

IronSourceiOS::IronSourceiOS(std::optional<std::string> applicationKey) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("applicationKey", std::move(applicationKey)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
