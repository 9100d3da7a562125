#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/consent/Adapters/Request/RequestFields.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Request {

// The body of "/ccpa/accept" and "/ccpa/deny". JSON members: those of RestBaseRequest, then language.
class CCPAStatusRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    // Only the time stamp is set.
    CCPAStatusRequest() = default;
    // The application's id and version, platform "android".
    CCPAStatusRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
                      std::optional<std::string> segments)
        : RestBaseRequest(std::move(userId), std::move(sdkVersion), std::move(segments)) {}

    std::optional<std::string> language;

    // The base is valid and language is set. Requests are sent without it.
    [[nodiscard]] bool Validate() const override {
        return RestBaseRequest::Validate() && RequestFields::IsSet(language);
    }

    void WriteJson(nlohmann::ordered_json& json) const override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::WriteJson(json);
        JsonMembers::Write(json, "language", language);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::ReadJson(json);
        JsonMembers::Read(json, "language", language);
    }
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Request
