/*
 * Registers AdMob on Android as a predefined network and builds its configuration straight from a
 * fresh builder.
 */
#include "framework/ads/Networks/AdmobAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel AdmobAndroid::Model() {
    return {{"ad_test_device_identifier", NetworkParameterBuilder::OptOptional}};
}

void AdmobAndroid::Setup() {
    InitPredefined(PredefinedNetwork::AdMob);
}

AdmobAndroid::AdmobAndroid() : MediatedNetworkAdapter(Model()) {
    Setup();
    // Legal without a Set call because the model's single key is OptOptional.
    NetworkConfiguration = CreateBuilder().Build();
}

}  // namespace Corvane::Framework::Services::Advertising
