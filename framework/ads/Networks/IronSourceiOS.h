/*
 * Declares an adapter whose one credential comes in through the constructor, with its parameter
 * model static so that the base can be constructed from it.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// ironSource on iOS.
class IronSourceiOS final : public MediatedNetworkAdapter {
public:
    explicit IronSourceiOS(std::optional<std::string> applicationKey);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
