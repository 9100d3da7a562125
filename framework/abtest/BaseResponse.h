#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::ABTest {

// The base of the A/B back end's replies. Their validation text is empty: the calls skip the
// response check.
class BaseResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> CreateValidationString(const std::string& /*sharedSecret*/) const override {
        return std::string();
    }

protected:
    BaseResponse() = default;
};

}  // namespace Corvane::Framework::Services::ABTest
