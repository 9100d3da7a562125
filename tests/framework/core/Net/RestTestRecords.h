/*
 * Small request and response records for the REST tests, with a fixed shared secret and the header
 * value that goes with one sample response. The records that carry a field of their own first let
 * their base write or read the common members, then pass that field to JsonMembers under the same
 * key in both directions. The two responses differ in CreateValidationString: one joins its values
 * with the secret, the other gives no string.
 */
#pragma once

#include <optional>
#include <string>

#include "base/Text.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

// Records shaped like those of the backend APIs.
namespace RestTest {

using Corvane::Framework::Core::Network::Rest::JsonMembers;
using Corvane::Framework::Core::Network::Rest::Request::RestBaseRequest;
using Corvane::Framework::Core::Network::Rest::Response::RestBaseResponse;

// A shared secret for tests only.
inline const std::string kSecret = "test-secret-not-real";

class IpRequest : public RestBaseRequest {
public:
    IpRequest() = default;
    IpRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
              std::optional<std::string> segments)
        : RestBaseRequest(std::move(userId), std::move(sdkVersion), std::move(segments)) {}
    // The constructors take nothing but optional strings, so the number of arguments alone chooses
    // between three and six. The compiler cannot notice two swapped arguments, and deviceId has to
    // be set afterwards.
    IpRequest(std::optional<std::string> appId, std::optional<std::string> appVersion,
              std::optional<std::string> userId, std::optional<std::string> platform,
              std::optional<std::string> sdkVersion, std::optional<std::string> segments)
        : RestBaseRequest(std::move(appId), std::move(appVersion), std::move(userId), std::move(platform),
                          std::move(sdkVersion), std::move(segments)) {}

    std::optional<std::string> deviceId;

    void WriteJson(nlohmann::ordered_json& json) const override {
        // The base goes first because ordered_json keeps insertion order: the common members come
        // before deviceId in the text.
        RestBaseRequest::WriteJson(json);
        JsonMembers::Write(json, "deviceId", deviceId);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        RestBaseRequest::ReadJson(json);
        JsonMembers::Read(json, "deviceId", deviceId);
    }
};

// Validation string: responseTimestamp, ipAddress, each followed by "-", then the secret.
class IpResponse : public RestBaseResponse {
public:
    std::optional<std::string> ipAddress;

    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override {
        std::string s;
        Base::AppendInt(s, responseTimestamp);
        return s + "-" + ipAddress.value_or("") + "-" + sharedSecret;
    }
    void WriteJson(nlohmann::ordered_json& json) const override {
        RestBaseResponse::WriteJson(json);
        JsonMembers::Write(json, "ipAddress", ipAddress);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        RestBaseResponse::ReadJson(json);
        JsonMembers::Read(json, "ipAddress", ipAddress);
    }
};

// A record without a validation string, like the A/B-test responses.
class PlainResponse : public RestBaseResponse {
public:
    std::optional<std::string> CreateValidationString(const std::string&) const override {
        return std::nullopt;
    }
};

// The header the backend sends for an IpResponse of 1700000000 and "203.0.113.7" under kSecret.
inline const std::string kIpHeader = "ZjBmNDhjOWY1OTlmODk0ODM4YjVlYjIxMzhmOTU5OGI=";

}  // namespace RestTest
