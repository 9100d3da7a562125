/*
 * Declares the iOS Chartboost adapter, which takes the same two values as its Android twin and is
 * configured once its constructor returns.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Chartboost on iOS.
class ChartboostiOS final : public MediatedNetworkAdapter {
public:
    ChartboostiOS(std::optional<std::string> appId, std::optional<std::string> appSignature);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
