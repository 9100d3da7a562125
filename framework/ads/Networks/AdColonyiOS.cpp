/*
 * Builds the iOS AdColony entry in one constructor: the base receives the parameter model, Setup()
 * marks the entry as the predefined AdColony network, and the builder turns the three arguments
 * into NetworkConfiguration.
 */
#include "framework/ads/Networks/AdColonyiOS.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

namespace {

// A missing list is the JSON literal null.
std::optional<std::string> ZoneIds(const std::optional<std::vector<std::string>>& allZoneIds) {
    // The missing case yields the text null rather than an empty optional, so Set still gets a
    // value for the OptRequired allZoneIds.
    return allZoneIds ? MediatedNetworkAdapter::JsonArrayText(allZoneIds)
                      : std::optional<std::string>("null");
}

}  // namespace

// Static because the constructor calls it before the base class exists.
NetworkParameterBuilder::ParameterModel AdColonyiOS::Model() {
    return {{"appId", NetworkParameterBuilder::OptRequired},
            {"allZoneIds", NetworkParameterBuilder::OptRequired},
            {"userId", NetworkParameterBuilder::OptNullable}};
}

void AdColonyiOS::Setup() {
    InitPredefined(PredefinedNetwork::AdColony);
}

AdColonyiOS::AdColonyiOS(std::optional<std::string> appId, std::optional<std::vector<std::string>> allZoneIds,
                         std::optional<std::string> userId)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    NetworkConfiguration = CreateBuilder()
                               .Set("appId", std::move(appId))
                               .Set("allZoneIds", ZoneIds(allZoneIds))
                               .Set("userId", std::move(userId))
                               .Build();
}

}  // namespace Corvane::Framework::Services::Advertising
