#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

// The time endpoint's reply: the base members of a REST response (the server time is
// responseTimestamp), nothing of its own.
class GetUTCTimeAPIResponse : public Corvane::Framework::Core::Network::Rest::Response::RestBaseResponse {
public:
    // Empty: the reply carries no hash of its own.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;
};
