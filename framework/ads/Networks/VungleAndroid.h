/*
 * Declares an adapter that is ready after construction from an app id, with a static model that
 * the base constructor can be given.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Vungle.
class VungleAndroid final : public MediatedNetworkAdapter {
public:
    explicit VungleAndroid(std::optional<std::string> appId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
