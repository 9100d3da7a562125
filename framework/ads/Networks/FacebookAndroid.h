#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Facebook: the placement ids as a JSON array. Loads the CCPA listener once per process.
class FacebookAndroid final : public MediatedNetworkAdapter {
public:
    explicit FacebookAndroid(std::optional<std::vector<std::string>> placementIds);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
