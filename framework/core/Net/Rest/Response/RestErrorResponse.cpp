/*
 * Extends the common response with an error code, message and payload. Each override except the
 * validation string first runs the base method and then adds its own fields, so the base members
 * come first in the text and the object check runs before any read.
 */
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"

#include <utility>

#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/RestConsts.h"

namespace Corvane::Framework::Core::Network::Rest::Response {

// The default constructor leaves status absent instead, so a record filled by ReadJson takes its
// status from the JSON.
RestErrorResponse::RestErrorResponse(std::int32_t errorCode, std::optional<std::string> errorMessage,
                                     std::optional<std::string> additionalPayload, Http::HttpError errorType,
                                     std::optional<std::string> header,
                                     std::optional<std::string> rawResponse)
    : RestBaseResponse(std::move(header), std::string(RestConsts::PayloadKeyResponseStatusError),
                       std::move(rawResponse)),
      errorCode(errorCode),
      errorMessage(std::move(errorMessage)),
      additionalPayload(std::move(additionalPayload)),
      errorType(errorType) {}

// Code 0, the default, passes; a missing or empty message does not.
bool RestErrorResponse::Validate() const {
    return RestBaseResponse::Validate() && errorCode >= 0 && errorMessage && !errorMessage->empty();
}

// With nothing to hash, ResponseCheck::Run stops before the digests and leaves accepted false.
std::optional<std::string> RestErrorResponse::CreateValidationString(const std::string&) const {
    return std::nullopt;
}

void RestErrorResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "errorCode", errorCode);
    JsonMembers::Write(json, "errorMessage", errorMessage);
    JsonMembers::Write(json, "additionalPayload", additionalPayload);
}

void RestErrorResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "errorCode", errorCode);
    JsonMembers::Read(json, "errorMessage", errorMessage);
    JsonMembers::Read(json, "additionalPayload", additionalPayload);
}

}  // namespace Corvane::Framework::Core::Network::Rest::Response
