/*
 * Registers Facebook on iOS as a predefined network and requests the listener that covers both
 * CCPA and app tracking before it builds the configuration.
 */
#include "framework/ads/Networks/FacebookiOS.h"

#include <utility>

#include "framework/ads/Listeners/FacebookAdsiOSComplianceListenerService.h"

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel FacebookiOS::Model() {
    return {{"placement_ids", NetworkParameterBuilder::OptRequired},
            {"test_mode", NetworkParameterBuilder::OptOptional}};
}

void FacebookiOS::Setup() {
    InitPredefined(PredefinedNetwork::Facebook);
}

FacebookiOS::FacebookiOS(std::optional<std::vector<std::string>> placementIds)
    : MediatedNetworkAdapter(Model()) {
    Setup();
    LoadListenerOnce<FacebookAdsiOSComplianceListenerService>();
    // The list is turned into one JSON text because Set takes a single value per key; test_mode is
    // left unset.
    NetworkConfiguration = CreateBuilder().Set("placement_ids", JsonArrayText(placementIds)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
