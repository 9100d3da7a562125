#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/consent/Adapters/Request/RequestFields.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Request {

// The body of "/personal-data/verify-email". JSON members: those of RestBaseRequest, then language, email,
// emailVerificationCode.
class VerifyEmailForShowPersonalDataRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    // Only the time stamp is set.
    VerifyEmailForShowPersonalDataRequest() = default;
    // The application's id and version, platform "android".
    VerifyEmailForShowPersonalDataRequest(std::optional<std::string> userId,
                                          std::optional<std::string> sdkVersion,
                                          std::optional<std::string> segments)
        : RestBaseRequest(std::move(userId), std::move(sdkVersion), std::move(segments)) {}

    std::optional<std::string> language;
    std::optional<std::string> email;
    std::optional<std::string> emailVerificationCode;

    // The base is valid and language, email and emailVerificationCode are set. Requests are sent without it.
    [[nodiscard]] bool Validate() const override {
        return RestBaseRequest::Validate() && RequestFields::IsSet(language) && RequestFields::IsSet(email) &&
               RequestFields::IsSet(emailVerificationCode);
    }

    void WriteJson(nlohmann::ordered_json& json) const override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::WriteJson(json);
        JsonMembers::Write(json, "language", language);
        JsonMembers::Write(json, "email", email);
        JsonMembers::Write(json, "emailVerificationCode", emailVerificationCode);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::ReadJson(json);
        JsonMembers::Read(json, "language", language);
        JsonMembers::Read(json, "email", email);
        JsonMembers::Read(json, "emailVerificationCode", emailVerificationCode);
    }
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Request
