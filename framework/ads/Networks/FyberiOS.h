/*
 * Declares the iOS Fyber adapter, which takes the same single app id as its Android twin but
 * registers under its own name.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Fyber on iOS (a generic entry).
class FyberiOS final : public MediatedNetworkAdapter {
public:
    explicit FyberiOS(std::optional<std::string> appId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
