#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Instruments {

// The reply to the time API: the server time is the base member responseTimestamp.
class GetServerTimestampResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    // responseTimestamp "-" secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;
};

}  // namespace Corvane::Framework::Services::Instruments
