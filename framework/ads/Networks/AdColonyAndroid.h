#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AdColony: the zone ids as a JSON array, the JSON literal null when there are none.
class AdColonyAndroid final : public MediatedNetworkAdapter {
public:
    AdColonyAndroid(std::optional<std::string> appId, std::optional<std::vector<std::string>> allZoneIds,
                    std::optional<std::string> userId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
