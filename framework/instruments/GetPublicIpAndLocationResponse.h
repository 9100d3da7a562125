#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Instruments {

// The reply to "/ipAndLocation". JSON members: those of RestBaseResponse, then ipAddress,
// country (a country code), city and location (a region code within the country).
class GetPublicIpAndLocationResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> ipAddress;
    std::optional<std::string> country;
    std::optional<std::string> city;
    std::optional<std::string> location;

    // responseTimestamp "-" ipAddress "-" country "-" city "-" location "-" secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::Instruments
