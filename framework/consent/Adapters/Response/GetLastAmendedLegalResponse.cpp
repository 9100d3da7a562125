/*
 * Reads and writes the reply that names the latest amended legal version, and builds the text its
 * signature is checked against.
 */
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"

#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

using Core::Network::Rest::JsonMembers;

std::optional<std::string> GetLastAmendedLegalResponse::CreateValidationString(
    const std::string& sharedSecret) const {
    // A missing version keeps the dash: secret "s" gives "-s".
    return version.value_or(std::string()) + "-" + sharedSecret;
}

void GetLastAmendedLegalResponse::WriteJson(nlohmann::ordered_json& json) const {
    // The base goes first, so its members precede version in the ordered JSON.
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "version", version);
}

void GetLastAmendedLegalResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "version", version);
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
