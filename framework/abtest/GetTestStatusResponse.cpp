/*
 * Maps the status reply to and from JSON. Both directions run the base class's step first, so its
 * members are handled along with "testStatus"; keep the two in step.
 */
#include "framework/abtest/GetTestStatusResponse.h"

#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

void GetTestStatusResponse::WriteJson(nlohmann::ordered_json& json) const {
    BaseResponse::WriteJson(json);
    JsonMembers::Write(json, "testStatus", testStatus);
}

void GetTestStatusResponse::ReadJson(const nlohmann::ordered_json& json) {
    BaseResponse::ReadJson(json);
    JsonMembers::Read(json, "testStatus", testStatus);
}

}  // namespace Corvane::Framework::Services::ABTest
