/*
 * Declares an adapter that takes one account id and has its NetworkConfiguration assigned by the
 * time construction ends.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// InMobi (a generic entry).
class InMobiAndroid final : public MediatedNetworkAdapter {
public:
    // Explicit, so a string is not silently taken for an adapter.
    explicit InMobiAndroid(std::optional<std::string> accountId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
