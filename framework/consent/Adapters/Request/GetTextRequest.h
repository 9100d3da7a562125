#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/consent/Adapters/Request/RequestFields.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Request {

// The body of "/get-text". JSON members: those of RestBaseRequest, then language, textKey, hash.
class GetTextRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    // Only the time stamp is set.
    GetTextRequest() = default;
    // The application's id and version, platform "android".
    GetTextRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
                   std::optional<std::string> segments)
        : RestBaseRequest(std::move(userId), std::move(sdkVersion), std::move(segments)) {}

    std::optional<std::string> language;
    std::optional<std::string> textKey;
    std::optional<std::string> hash;

    // The base is valid and language and textKey are set. Requests are sent without it.
    [[nodiscard]] bool Validate() const override {
        return RestBaseRequest::Validate() && RequestFields::IsSet(language) && RequestFields::IsSet(textKey);
    }

    void WriteJson(nlohmann::ordered_json& json) const override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::WriteJson(json);
        JsonMembers::Write(json, "language", language);
        JsonMembers::Write(json, "textKey", textKey);
        JsonMembers::Write(json, "hash", hash);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        using Core::Network::Rest::JsonMembers;
        RestBaseRequest::ReadJson(json);
        JsonMembers::Read(json, "language", language);
        JsonMembers::Read(json, "textKey", textKey);
        JsonMembers::Read(json, "hash", hash);
    }
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Request
