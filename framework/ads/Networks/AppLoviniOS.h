#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AppLovin on iOS (the predefined entry). Built without a key it has no configuration.
class AppLoviniOS final : public MediatedNetworkAdapter {
public:
    AppLoviniOS();
    // Also builds the "sdk_key" configuration.
    explicit AppLoviniOS(std::optional<std::string> sdkKey);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
