/*
 * Registers AdMob on iOS as a predefined network and ties it to the app-tracking listener, so that
 * creating this adapter is what brings the listener in.
 */
#include "framework/ads/Networks/AdmobiOS.h"

#include <utility>

#include "framework/ads/Listeners/GoogleMobileAdsiOSComplianceListenerService.h"

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel AdmobiOS::Model() {
    return {{"ad_test_device_identifier", NetworkParameterBuilder::OptOptional}};
}

void AdmobiOS::Setup() {
    InitPredefined(PredefinedNetwork::AdMob);
}

AdmobiOS::AdmobiOS() : MediatedNetworkAdapter(Model()) {
    Setup();
    // Requested before the configuration is built; later instances do not load it again.
    LoadListenerOnce<GoogleMobileAdsiOSComplianceListenerService>();
    NetworkConfiguration = CreateBuilder().Build();
}

}  // namespace Corvane::Framework::Services::Advertising
