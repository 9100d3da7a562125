#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::OFAC {

// The risk service's answer about one address, as the sanctions check reads it.
class CheckIpResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    bool ResponseStatus = false;
    std::optional<std::string> Action;
    std::optional<std::string> Reason;
    std::optional<std::string> Detail;

    // Action is empty (or absent), "reject" or "screen".
    bool IsActionValid() const;
    // The base check and a non-empty Action.
    [[nodiscard]] bool Validate() const override;
    // "": the answer carries no signature.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;
};

}  // namespace Corvane::Framework::Services::OFAC
