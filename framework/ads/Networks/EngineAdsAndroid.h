/*
 * Declares an adapter that needs one value, the game id, and turns it into NetworkConfiguration
 * during construction.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// The engine maker's ad network.
class EngineAdsAndroid final : public MediatedNetworkAdapter {
public:
    // Explicit, so a bare string never converts into an adapter.
    explicit EngineAdsAndroid(std::optional<std::string> gameId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
