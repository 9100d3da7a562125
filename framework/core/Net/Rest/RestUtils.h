#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Net/Http/HttpError.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"

namespace Corvane::Framework::Core::Network::Rest {

class RestUtils {
public:
    // The error record of a failed call: absent when nothing failed; the generic record for the
    // message when the body is empty or no JSON record; else the backend's record, with the body
    // as rawResponse and the transport outcome as errorType.
    static std::optional<Response::RestErrorResponse> ParseErrorResponse(
        const std::optional<std::string>& errorMessage, Http::HttpError httpError,
        std::optional<std::string_view> responseBody);
    // Status "error", code 10000, the message (or "Cannot parse error response" when it is empty),
    // errorType Unknown.
    static Response::RestErrorResponse CreateGenericResponseParseError(
        const std::optional<std::string>& errorMessage);
    // Base64 of the lower-case MD5 hex digits of every argument followed by "-", then the secret;
    // absent without arguments.
    static std::optional<std::string> CreateHeaderHash(const std::string& sharedSecret,
                                                       const std::vector<std::string>& args);
    static std::string CreateCallLogString(const std::string& serviceName, const std::string& httpMethod,
                                           const std::string& apiEndpoint, const std::string& endpointUrl,
                                           const std::string& requestData, const std::string& sdkVersion);
    static std::string CreateResponseLogString(const std::string& serviceName, const std::string& apiEndpoint,
                                               const std::string& endpointUrl,
                                               const std::string& responseData, Http::HttpError httpError,
                                               const std::string& errorPayload);
};

}  // namespace Corvane::Framework::Core::Network::Rest
