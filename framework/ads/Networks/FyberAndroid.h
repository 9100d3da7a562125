/*
 * Declares an adapter that is configured from one app id during construction and has no
 * constructor that works without that argument.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Fyber (a generic entry).
class FyberAndroid final : public MediatedNetworkAdapter {
public:
    explicit FyberAndroid(std::optional<std::string> appId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
