#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AdMob on iOS; loads the Google app-tracking listener once per process.
class AdmobiOS final : public MediatedNetworkAdapter {
public:
    AdmobiOS();

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
