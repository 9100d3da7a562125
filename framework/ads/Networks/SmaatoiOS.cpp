/*
 * Builds a generic entry whose adapter class name is looked up under "SmaatoiOS"; a none or blank
 * publisher id leaves the configuration null, with the class name still set.
 */
#include "framework/ads/Networks/SmaatoiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel SmaatoiOS::Model() {
    return {{"publisherId", NetworkParameterBuilder::OptRequired},
            {"adTestMode", NetworkParameterBuilder::OptOptional}};
}

void SmaatoiOS::Setup() {
    InitGeneric("SmaatoiOS");
}

SmaatoiOS::SmaatoiOS(std::optional<std::string> publisherId) : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder().Set("publisherId", std::move(publisherId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
