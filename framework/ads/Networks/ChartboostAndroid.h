/*
 * Declares a Chartboost adapter whose constructor does all the work, so an instance already
 * carries its NetworkConfiguration when the caller gets it.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Chartboost.
class ChartboostAndroid final : public MediatedNetworkAdapter {
public:
    ChartboostAndroid(std::optional<std::string> appId, std::optional<std::string> appSignature);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
