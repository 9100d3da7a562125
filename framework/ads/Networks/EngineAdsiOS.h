#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// The engine maker's ad network on iOS.
class EngineAdsiOS final : public MediatedNetworkAdapter {
public:
    explicit EngineAdsiOS(std::optional<std::string> gameId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
