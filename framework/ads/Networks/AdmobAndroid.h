#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AdMob; its configuration is built with no value set, so it is empty.
class AdmobAndroid final : public MediatedNetworkAdapter {
public:
    AdmobAndroid();

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
