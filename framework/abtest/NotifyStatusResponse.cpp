/*
 * Writes and reads the notify-status reply: the base class handles its members first, then the two
 * of this class follow, under the same names in both directions so that a written reply can be
 * read back.
 */
#include "framework/abtest/NotifyStatusResponse.h"

#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

using Core::Network::Rest::JsonMembers;

void NotifyStatusResponse::WriteJson(nlohmann::ordered_json& json) const {
    BaseResponse::WriteJson(json);
    JsonMembers::Write(json, "testKey", testKey);
    JsonMembers::Write(json, "testInstanceStatus", testInstanceStatus);
}

void NotifyStatusResponse::ReadJson(const nlohmann::ordered_json& json) {
    BaseResponse::ReadJson(json);
    JsonMembers::Read(json, "testKey", testKey);
    JsonMembers::Read(json, "testInstanceStatus", testInstanceStatus);
}

}  // namespace Corvane::Framework::Services::ABTest
