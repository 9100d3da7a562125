/*
 * Fills, checks and converts the common part of a request. Every constructor goes through the
 * default one, which stamps the current time, and the two longer ones then set the texts. Validate
 * looks only at texts, while WriteJson and ReadJson pass each field to JsonMembers under the same
 * key, so a new field needs a line in both.
 */
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

#include <utility>

#include "base/EnumNames.h"
#include "base/Text.h"
#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/Platform.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Core::Network::Rest::Request {

namespace {

// An absent text and an empty one count alike as missing.
bool Present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

RestBaseRequest::RestBaseRequest() : requestTimestamp(Chrono::DateTimeUtils::GetCurrentEpochSeconds()) {}

RestBaseRequest::RestBaseRequest(std::optional<std::string> userId, std::optional<std::string> sdkVersion,
                                 std::optional<std::string> segments)
    : RestBaseRequest() {
    appId = Infra::ApplicationInfo::ApplicationId();
    appVersion = Infra::ApplicationInfo::Version();
    platform = Base::ToLowerAscii(Base::EnumName(Infra::Platform::Android));
    // A delegating constructor takes no member initialisers, hence the assignments; this-> picks
    // the member over the parameter of the same name.
    this->userId = std::move(userId);
    this->sdkVersion = std::move(sdkVersion);
    this->segments = std::move(segments);
}

RestBaseRequest::RestBaseRequest(std::optional<std::string> appId, std::optional<std::string> appVersion,
                                 std::optional<std::string> userId, std::optional<std::string> platform,
                                 std::optional<std::string> sdkVersion, std::optional<std::string> segments)
    : RestBaseRequest() {
    this->appId = std::move(appId);
    this->appVersion = std::move(appVersion);
    this->userId = std::move(userId);
    this->platform = std::move(platform);
    this->sdkVersion = std::move(sdkVersion);
    this->segments = std::move(segments);
}

// header, segments and the timestamp are not checked, so an unsigned request still passes.
bool RestBaseRequest::Validate() const {
    return Present(appId) && Present(appVersion) && Present(userId) && Present(platform) &&
           Present(sdkVersion);
}

// ordered_json keeps insertion order, so the order of these lines is the order in the text.
void RestBaseRequest::WriteJson(nlohmann::ordered_json& json) const {
    JsonMembers::Write(json, "requestTimestamp", requestTimestamp);
    JsonMembers::Write(json, "header", header);
    JsonMembers::Write(json, "appId", appId);
    JsonMembers::Write(json, "appVersion", appVersion);
    JsonMembers::Write(json, "userId", userId);
    JsonMembers::Write(json, "platform", platform);
    JsonMembers::Write(json, "segments", segments);
    JsonMembers::Write(json, "sdkVersion", sdkVersion);
}

// The object check must come first. A wrong type throws midway, and the members read before it
// keep their new values.
void RestBaseRequest::ReadJson(const nlohmann::ordered_json& json) {
    JsonMembers::RequireObject(json);
    JsonMembers::Read(json, "requestTimestamp", requestTimestamp);
    JsonMembers::Read(json, "header", header);
    JsonMembers::Read(json, "appId", appId);
    JsonMembers::Read(json, "appVersion", appVersion);
    JsonMembers::Read(json, "userId", userId);
    JsonMembers::Read(json, "platform", platform);
    JsonMembers::Read(json, "segments", segments);
    JsonMembers::Read(json, "sdkVersion", sdkVersion);
}

}  // namespace Corvane::Framework::Core::Network::Rest::Request
