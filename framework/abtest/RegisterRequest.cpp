/*
 * Builds the register body and reads it back, adding the user type after the members of the base
 * class.
 */
#include "framework/abtest/RegisterRequest.h"

#include <utility>

#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

RegisterRequest::RegisterRequest(std::optional<std::string> userId, std::optional<std::string> userType)
    : RestBaseRequest(std::move(userId), std::string(ABTestServiceConsts::SdkVersion), std::nullopt),
      userType(std::move(userType)) {}

void RegisterRequest::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseRequest::WriteJson(json);
    // The JSON name is "type", unlike the member's name, and ReadJson must use the same one.
    JsonMembers::Write(json, "type", userType);
}

void RegisterRequest::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseRequest::ReadJson(json);
    JsonMembers::Read(json, "type", userType);
}

}  // namespace Corvane::Framework::Services::ABTest
