/*
 * Checks a response's status and converts the shared part of the JSON; a derived record can call
 * these methods and add its own members.
 */
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

#include <utility>

#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Core::Network::Rest::Response {

RestBaseResponse::RestBaseResponse(std::optional<std::string> header, std::optional<std::string> status,
                                   std::optional<std::string> rawResponse)
    : header(std::move(header)), status(std::move(status)), rawResponse(std::move(rawResponse)) {}

// Any non-empty status passes, "error" included; the value is not compared with a constant.
bool RestBaseResponse::Validate() const {
    return status && !status->empty();
}

void RestBaseResponse::WriteJson(nlohmann::ordered_json& json) const {
    JsonMembers::Write(json, "responseTimestamp", responseTimestamp);
    JsonMembers::Write(json, "header", header);
    JsonMembers::Write(json, "status", status);
    JsonMembers::Write(json, "responseCode", responseCode);
}

// A missing responseCode keeps the value the record had, while null clears it. rawResponse is not
// read here, so whoever holds the body must set it.
void RestBaseResponse::ReadJson(const nlohmann::ordered_json& json) {
    JsonMembers::RequireObject(json);
    JsonMembers::Read(json, "responseTimestamp", responseTimestamp);
    JsonMembers::Read(json, "header", header);
    JsonMembers::Read(json, "status", status);
    JsonMembers::Read(json, "responseCode", responseCode);
}

}  // namespace Corvane::Framework::Core::Network::Rest::Response
