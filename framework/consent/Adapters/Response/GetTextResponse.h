#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to "/get-text". JSON members: those of RestBaseResponse, then language, textKey,
// textValue.
class GetTextResponse final : public Core::Network::Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> language;
    std::optional<std::string> textKey;
    std::optional<std::string> textValue;

    // Status, language, textKey and textValue set.
    [[nodiscard]] bool Validate() const override;
    // language-textKey-textValue-responseTimestamp-secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
