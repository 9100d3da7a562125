#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Instruments {

// The reply to "/ip". JSON members: those of RestBaseResponse, then ipAddress.
class GetPublicIpResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> ipAddress;

    // responseTimestamp "-" ipAddress "-" secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::Instruments
