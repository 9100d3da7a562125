#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/Net/Rest/ZVObj.h"

namespace Corvane::Framework::Core::Network::Rest::Request {

// The body every REST request starts with. JSON members, in this order: requestTimestamp, header,
// appId, appVersion, userId, platform, segments, sdkVersion; an absent text is written as null.
class RestBaseRequest : public Infra::ZVObj {
public:
    // Unix epoch seconds when the record was made.
    std::int64_t requestTimestamp = 0;
    // The request's signature, where the API asks for one.
    std::optional<std::string> header;
    std::optional<std::string> appId;
    std::optional<std::string> appVersion;
    std::optional<std::string> userId;
    // Lower-case platform name.
    std::optional<std::string> platform;
    // Free text.
    std::optional<std::string> segments;
    std::optional<std::string> sdkVersion;

    // True when appId, appVersion, userId, platform and sdkVersion are all non-empty.
    [[nodiscard]] bool Validate() const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;

protected:
    RestBaseRequest();
    // The application's id and version from ApplicationInfo, platform "android".
    RestBaseRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
                    std::optional<std::string> segments);
    RestBaseRequest(std::optional<std::string> appId, std::optional<std::string> appVersion,
                    std::optional<std::string> userId, std::optional<std::string> platform,
                    std::optional<std::string> sdkVersion, std::optional<std::string> segments);
};

}  // namespace Corvane::Framework::Core::Network::Rest::Request
