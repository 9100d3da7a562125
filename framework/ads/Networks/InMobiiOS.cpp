/*
 * Registers InMobi on iOS as a generic entry under its own name, with the same accountid key as
 * the Android adapter.
 */
#include "framework/ads/Networks/InMobiiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel InMobiiOS::Model() {
    return {{"accountid", NetworkParameterBuilder::OptRequired}};
}

void InMobiiOS::Setup() {
    InitGeneric("InMobiiOS");
}

InMobiiOS::InMobiiOS(std::optional<std::string> accountId) : MediatedNetworkAdapter(Model()) {
    // Names the entry before its configuration is assigned.
    Setup();
    NetworkConfiguration = CreateBuilder().Set("accountid", std::move(accountId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
