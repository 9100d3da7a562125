#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to "/legal/amended": the latest amended legal version. JSON members: those of
// RestBaseResponse, then version.
class GetLastAmendedLegalResponse final : public Core::Network::Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> version;

    // version-secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
