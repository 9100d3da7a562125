/*
 * Carries the location reply between JSON and four optional texts, and joins those texts with the
 * timestamp and the secret for validation.
 */
#include "framework/instruments/GetPublicIpAndLocationResponse.h"

#include "base/Text.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::Instruments {

using Core::Network::Rest::JsonMembers;

std::optional<std::string> GetPublicIpAndLocationResponse::CreateValidationString(
    const std::string& sharedSecret) const {
    std::string text;
    Base::AppendInt(text, responseTimestamp);
    // The order of this list is the order in the text, and a missing member still adds its dash.
    // Timestamp 5, address "a", country "DE", no city or location and secret "s" give
    // "5-a-DE---s".
    for (const std::optional<std::string>* member : {&ipAddress, &country, &city, &location}) {
        text += '-';
        text += member->value_or(std::string());
    }
    text += '-';
    text += sharedSecret;
    return text;
}

void GetPublicIpAndLocationResponse::WriteJson(nlohmann::ordered_json& json) const {
    // The base members go first because ordered_json keeps the order of insertion.
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "ipAddress", ipAddress);
    JsonMembers::Write(json, "country", country);
    JsonMembers::Write(json, "city", city);
    JsonMembers::Write(json, "location", location);
}

void GetPublicIpAndLocationResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "ipAddress", ipAddress);
    JsonMembers::Read(json, "country", country);
    JsonMembers::Read(json, "city", city);
    JsonMembers::Read(json, "location", location);
}

}  // namespace Corvane::Framework::Services::Instruments
