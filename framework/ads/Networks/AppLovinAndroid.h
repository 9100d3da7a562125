#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AppLovin through the app's own connector (a generic entry). Built without a key it has no configuration.
class AppLovinAndroid final : public MediatedNetworkAdapter {
public:
    AppLovinAndroid();
    // Also builds the "sdk_key" configuration.
    explicit AppLovinAndroid(std::optional<std::string> sdkKey);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
