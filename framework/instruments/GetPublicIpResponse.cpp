/*
 * Carries the address reply between JSON and one optional text, and builds its validation text,
 * leaving the shared reply members to RestBaseResponse.
 */
#include "framework/instruments/GetPublicIpResponse.h"

#include "base/Text.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::Instruments {

using Core::Network::Rest::JsonMembers;

std::optional<std::string> GetPublicIpResponse::CreateValidationString(
    const std::string& sharedSecret) const {
    std::string text;
    Base::AppendInt(text, responseTimestamp);
    text += '-';
    // A missing address counts as empty text and keeps both dashes: timestamp 5 and secret "s"
    // give "5--s".
    text += ipAddress.value_or(std::string());
    text += '-';
    text += sharedSecret;
    return text;
}

void GetPublicIpResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "ipAddress", ipAddress);
}

void GetPublicIpResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "ipAddress", ipAddress);
}

}  // namespace Corvane::Framework::Services::Instruments
