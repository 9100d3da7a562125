/*
 * Builds the notify-status body and reads it back: the base class handles its members first, then
 * two more follow here. testKey takes part in neither direction, so reading JSON leaves the key as
 * it was.
 */
#include "framework/abtest/NotifyStatusRequest.h"

#include <utility>

#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

// Inside each pair of parentheses the name means the parameter, which hides the member of the same
// name. The SDK version is not a parameter, as it comes from the constants.
NotifyStatusRequest::NotifyStatusRequest(std::optional<std::string> userId,
                                         std::optional<std::string> testKey,
                                         std::optional<std::string> testInstanceStatus,
                                         std::optional<std::string> reason)
    : RestBaseRequest(std::move(userId), std::string(ABTestServiceConsts::SdkVersion), std::nullopt),
      testKey(std::move(testKey)),
      testInstanceStatus(std::move(testInstanceStatus)),
      reason(std::move(reason)) {}

void NotifyStatusRequest::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseRequest::WriteJson(json);
    JsonMembers::Write(json, "testInstanceStatus", testInstanceStatus);
    JsonMembers::Write(json, "reason", reason);
}

void NotifyStatusRequest::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseRequest::ReadJson(json);
    JsonMembers::Read(json, "testInstanceStatus", testInstanceStatus);
    JsonMembers::Read(json, "reason", reason);
}

}  // namespace Corvane::Framework::Services::ABTest
