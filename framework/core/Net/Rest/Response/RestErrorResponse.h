#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/Net/Http/HttpError.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Core::Network::Rest::Response {

// A failed call: the backend's error record or one made locally. JSON members: those of
// RestBaseResponse, then errorCode, errorMessage, additionalPayload; errorType is not part of the
// JSON.
class RestErrorResponse : public RestBaseResponse {
public:
    std::int32_t errorCode = 0;
    std::optional<std::string> errorMessage;
    std::optional<std::string> additionalPayload;
    // How the transport ended.
    Http::HttpError errorType = Http::HttpError::Unknown;

    RestErrorResponse() = default;
    // Status "error".
    RestErrorResponse(std::int32_t errorCode, std::optional<std::string> errorMessage,
                      std::optional<std::string> additionalPayload, Http::HttpError errorType,
                      std::optional<std::string> header, std::optional<std::string> rawResponse);

    // True when status and errorMessage are non-empty and errorCode is at least 0.
    [[nodiscard]] bool Validate() const override;
    // Absent: an error record never passes the response check.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Core::Network::Rest::Response
