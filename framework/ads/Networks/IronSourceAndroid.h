/*
 * Declares an adapter that is fully set up once constructed; Model is static because it supplies
 * the base class's constructor argument, before the object exists.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// ironSource.
class IronSourceAndroid final : public MediatedNetworkAdapter {
public:
    explicit IronSourceAndroid(std::optional<std::string> applicationKey);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
