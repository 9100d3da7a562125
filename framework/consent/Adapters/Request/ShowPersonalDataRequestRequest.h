#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/consent/Adapters/Request/RequestFields.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Request {

// The body of "/personal-data/show". JSON members: those of RestBaseRequest, then language, email.
class ShowPersonalDataRequestRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    // Only the time stamp is set.
    ShowPersonalDataRequestRequest() = default;
    // The application's id and version, platform "android".
    ShowPersonalDataRequestRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
                                   std::optional<std::string> segments)
        : RestBaseRequest(std::move(userId), std::move(sdkVersion), std::move(segments)) {}

    std::optional<std::string> language;
    std::optional<std::string> email;

    // The base is valid and language and email are set. Requests are sent without it.
    [[nodiscard]] bool Validate() const override {
        return RestBaseRequest::Validate() && RequestFields::IsSet(language) && RequestFields::IsSet(email);
    }

    void WriteJson(nlohmann::ordered_json& json) const override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::WriteJson(json);
        JsonMembers::Write(json, "language", language);
        JsonMembers::Write(json, "email", email);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::ReadJson(json);
        JsonMembers::Read(json, "language", language);
        JsonMembers::Read(json, "email", email);
    }
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Request
