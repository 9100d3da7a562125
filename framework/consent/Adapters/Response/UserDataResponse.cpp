/*
 * Reads, writes and checks the replies that return the user's record, and builds their signed
 * text. ReadJson admits an object or null for userdata; Validate and CreateValidationString both
 * refuse an absent or empty one.
 */
#include "framework/consent/Adapters/Response/UserDataResponse.h"

#include "base/Text.h"
#include "framework/consent/Adapters/Response/ResponseFields.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

bool UserDataResponse::Validate() const {
    if (!RestBaseResponse::Validate() || !userdata || !userdata->is_object() || userdata->empty()) {
        return false;
    }
    for (const char* key : RequiredKeys) {
        // Presence is enough: an entry that is null passes and leaves an empty part in the
        // validation string.
        if (!userdata->contains(key)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> UserDataResponse::CreateValidationString(const std::string& sharedSecret) const {
    if (!userdata || !userdata->is_object() || userdata->empty()) {
        return std::nullopt;
    }
    const nlohmann::ordered_json& data = *userdata;
    std::string text;
    // The time stamp sits between platform and sdkVersion, so the keys are not one plain loop.
    // Entries "a", "1", "en", "android", time stamp 5, "2", "u" and secret "s" give
    // "a-1-en-android-5-2-u-s".
    for (const char* key : {"appId", "appVersion", "language", "platform"}) {
        text += ResponseFields::MemberText(data, key);
        text += '-';
    }
    Base::AppendInt(text, responseTimestamp);
    text += '-';
    text += ResponseFields::MemberText(data, "sdkVersion");
    text += '-';
    text += ResponseFields::MemberText(data, "userId");
    text += '-';
    text += sharedSecret;
    return text;
}

void UserDataResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    ResponseFields::Write(json, "userdata", userdata);
}

void UserDataResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    ResponseFields::ReadObject(json, "userdata", userdata);
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
