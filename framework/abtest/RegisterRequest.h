#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::ABTest {

// The register call's body: the REST base members and "type" ("NEW_USER" or "EXISTING_USER").
class RegisterRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    std::optional<std::string> userType;

    RegisterRequest() = default;
    RegisterRequest(std::optional<std::string> userId, std::optional<std::string> userType);

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::ABTest
