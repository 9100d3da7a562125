#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The shape of every reply that returns the user's record: JSON members those of
// RestBaseResponse, then "userdata", an object of any values. The reply is signed over six of
// its entries.
class UserDataResponse : public Core::Network::Rest::Response::RestBaseResponse {
public:
    static constexpr const char* RequiredKeys[] = {"appId",    "appVersion", "language",
                                                   "platform", "sdkVersion", "userId"};

    // Absent when the reply has none (or null).
    std::optional<nlohmann::ordered_json> userdata;

    // Status set, and userdata a non-empty object holding every one of RequiredKeys.
    [[nodiscard]] bool Validate() const override;
    // appId-appVersion-language-platform-responseTimestamp-sdkVersion-userId-secret, each entry in
    // its text form and nothing for a missing one; absent when userdata is missing or empty.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    void WriteJson(nlohmann::ordered_json& json) const override;
    // Throws nlohmann's type_error for a userdata that is no object.
    void ReadJson(const nlohmann::ordered_json& json) override;

protected:
    UserDataResponse() = default;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
