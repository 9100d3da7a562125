/*
 * Turns failed calls into error records, signs requests and lays out log texts. An error body is
 * parsed into the backend's record, and where that cannot be done a generic record built from the
 * caller's message takes its place, so a failed call still yields a record. The functions keep no
 * state between calls.
 */
#include "framework/core/Net/Rest/RestUtils.h"

#include <nlohmann/json.hpp>

#include "base/Base64.h"
#include "base/EnumNames.h"
#include "framework/core/Crypto/CryptoExtensions.h"
#include "framework/core/Net/Rest/RestConsts.h"

namespace Corvane::Framework::Core::Network::Rest {

using Response::RestErrorResponse;

std::optional<RestErrorResponse> RestUtils::ParseErrorResponse(const std::optional<std::string>& errorMessage,
                                                               Http::HttpError httpError,
                                                               std::optional<std::string_view> responseBody) {
    if (httpError == Http::HttpError::None) {
        return std::nullopt;
    }
    // Without a body there is nothing to parse; the record keeps errorType Unknown, not httpError.
    if (!responseBody || responseBody->empty()) {
        return CreateGenericResponseParseError(errorMessage);
    }
    nlohmann::ordered_json json;
    // The object {} is accepted and gives code 0 with no status or message, a record that Validate
    // refuses.
    RestErrorResponse parsed;
    try {
        json = nlohmann::ordered_json::parse(*responseBody);
        // JSON null is kept from ReadJson, which would throw; it gives the generic message below,
        // but with rawResponse "null" and errorType httpError.
        if (!json.is_null()) {
            parsed.ReadJson(json);
        }
    } catch (...) {
        // Malformed text and members of a wrong type both end here, without rawResponse.
        return CreateGenericResponseParseError(errorMessage);
    }
    RestErrorResponse record =
        json.is_null() ? CreateGenericResponseParseError(errorMessage) : std::move(parsed);
    // The view is copied into a string, so the record can outlive the body.
    record.rawResponse = *responseBody;
    record.errorType = httpError;
    return record;
}

RestErrorResponse RestUtils::CreateGenericResponseParseError(const std::optional<std::string>& errorMessage) {
    std::string message =
        errorMessage && !errorMessage->empty() ? *errorMessage : "Cannot parse error response";
    return RestErrorResponse(RestConsts::RemoteCoreErrorCodes::Unknown, std::move(message), std::nullopt,
                             Http::HttpError::Unknown, std::nullopt, std::nullopt);
}

// Arguments "a" and "b" with secret "s" give the text "a-b-s", which is hashed. Order counts, and
// an empty argument still adds its dash.
std::optional<std::string> RestUtils::CreateHeaderHash(const std::string& sharedSecret,
                                                       const std::vector<std::string>& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& arg : args) {
        text += arg;
        text += '-';
    }
    text += sharedSecret;
    return Base::Base64Encode(Crypto::CryptoExtensions::ToMD5(text));
}

std::string RestUtils::CreateCallLogString(const std::string& serviceName, const std::string& httpMethod,
                                           const std::string& apiEndpoint, const std::string& endpointUrl,
                                           const std::string& requestData, const std::string& sdkVersion) {
    std::string out = "Calling service " + serviceName + " endpoint path \"" + apiEndpoint + "\"";
    out += "\n\t-- URL Path     : " + apiEndpoint;
    out += "\n\t-- URL          : " + endpointUrl;
    out += "\n\t-- HTTP Method  :  " + httpMethod;
    out += "\n\t-- RequestData  : " + requestData;
    out += "\n\t-- SDKVersion   : " + sdkVersion;
    return out;
}

std::string RestUtils::CreateResponseLogString(const std::string& serviceName, const std::string& apiEndpoint,
                                               const std::string& endpointUrl,
                                               const std::string& responseData, Http::HttpError httpError,
                                               const std::string& errorPayload) {
    std::string out = "Response to service " + serviceName + " endpoint path \"" + apiEndpoint + "\"";
    out += "\n\t-- URL Path     : " + apiEndpoint;
    out += "\n\t-- URL          : " + endpointUrl;
    out += "\n\t-- ResponseData : " + responseData;
    // The error appears by its enum name, not its number.
    out += "\n\t-- HTTPError    : " + Base::EnumName(httpError);
    out += "\n\t-- ErrorPayload : " + errorPayload;
    return out;
}

}  // namespace Corvane::Framework::Core::Network::Rest
