#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::ABTest {

// The get-test-status call: the test key goes into the path, the application version into the
// query; the record has no body of its own.
class GetTestStatusRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    std::optional<std::string> testKey;

    GetTestStatusRequest() = default;
    GetTestStatusRequest(std::optional<std::string> userId, std::optional<std::string> testKey);
};

}  // namespace Corvane::Framework::Services::ABTest
