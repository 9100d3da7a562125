#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Facebook on iOS; loads the iOS compliance listener once per process.
class FacebookiOS final : public MediatedNetworkAdapter {
public:
    explicit FacebookiOS(std::optional<std::vector<std::string>> placementIds);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
