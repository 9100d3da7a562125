/*
 * Declares the iOS InMobi adapter, which is built from the same single account id as its Android
 * twin.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// InMobi on iOS (a generic entry).
class InMobiiOS final : public MediatedNetworkAdapter {
public:
    explicit InMobiiOS(std::optional<std::string> accountId);

private:
    // Static, since it runs before the base class is constructed.
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
