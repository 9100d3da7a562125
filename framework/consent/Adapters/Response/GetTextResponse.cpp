/*
 * Reads, writes and checks the reply that carries one legal text with its key and language, and
 * builds the text its signature is checked against.
 */
#include "framework/consent/Adapters/Response/GetTextResponse.h"

#include "base/Text.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

using Core::Network::Rest::JsonMembers;

namespace {

bool IsSet(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

bool GetTextResponse::Validate() const {
    // The hash a request can carry has no counterpart here; an empty text counts as missing, just
    // like an absent one.
    return RestBaseResponse::Validate() && IsSet(language) && IsSet(textKey) && IsSet(textValue);
}

std::optional<std::string> GetTextResponse::CreateValidationString(const std::string& sharedSecret) const {
    std::string text;
    // The order is part of the signed text. An absent member still leaves its dash: "en", no key,
    // "Hi", time stamp 5 and secret "s" give "en--Hi-5-s".
    for (const std::optional<std::string>* member : {&language, &textKey, &textValue}) {
        text += member->value_or(std::string());
        text += '-';
    }
    Base::AppendInt(text, responseTimestamp);
    text += '-';
    text += sharedSecret;
    return text;
}

void GetTextResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "language", language);
    JsonMembers::Write(json, "textKey", textKey);
    JsonMembers::Write(json, "textValue", textValue);
}

void GetTextResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "language", language);
    JsonMembers::Read(json, "textKey", textKey);
    JsonMembers::Read(json, "textValue", textValue);
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
