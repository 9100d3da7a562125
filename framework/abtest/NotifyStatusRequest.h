#pragma once

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::ABTest {

// The notify-status call's body: the REST base members, "testInstanceStatus" and "reason" (null
// when there is none). The test key goes into the path only.
class NotifyStatusRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    std::optional<std::string> testKey;
    std::optional<std::string> testInstanceStatus;
    std::optional<std::string> reason;

    NotifyStatusRequest() = default;
    NotifyStatusRequest(std::optional<std::string> userId, std::optional<std::string> testKey,
                        std::optional<std::string> testInstanceStatus, std::optional<std::string> reason);

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::ABTest
