/*
 * Declares an adapter that is configured wholly by its constructor; a missing zone list is
 * accepted there and passed on as a JSON null.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// AdColony on iOS.
class AdColonyiOS final : public MediatedNetworkAdapter {
public:
    AdColonyiOS(std::optional<std::string> appId, std::optional<std::vector<std::string>> allZoneIds,
                std::optional<std::string> userId);

private:
    // The keys and their rules; only userId is OptNullable.
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
