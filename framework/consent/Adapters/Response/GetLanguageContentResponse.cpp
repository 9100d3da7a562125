/*
 * Reads, writes and checks the reply that carries one language's legal texts, and derives two
 * cached forms from its languageText. ReadJson fills the public members, LanguageTextStr makes a
 * text of languageText, and LanguageTextDict parses that text into a table. The table is worked
 * out a single time, so languageText has to be in place before the first LanguageTextDict call.
 */
#include "framework/consent/Adapters/Response/GetLanguageContentResponse.h"

#include "base/Text.h"
#include "framework/consent/Adapters/Response/ResponseFields.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

using Core::Network::Rest::JsonMembers;
using Json = nlohmann::ordered_json;

bool GetLanguageContentResponse::Validate() const {
    return RestBaseResponse::Validate() && languageText.has_value();
}

std::optional<std::string> GetLanguageContentResponse::CreateValidationString(
    const std::string& sharedSecret) const {
    // Without languageText this part is empty: time stamp 5 and secret "s" give "-5-s".
    std::string text = LanguageTextStr().value_or(std::string());
    text += '-';
    Base::AppendInt(text, responseTimestamp);
    text += '-';
    text += sharedSecret;
    return text;
}

const std::optional<std::string>& GetLanguageContentResponse::LanguageTextStr() const {
    if (!languageText) {
        // Dropped so that no old text outlives a languageText that was reset.
        languageTextStr_.reset();
    } else if (!languageTextStr_ || languageTextStr_->empty()) {
        languageTextStr_ = ResponseFields::Text(*languageText);
    }
    return languageTextStr_;
}

const std::optional<GetLanguageContentResponse::LanguageTable>& GetLanguageContentResponse::LanguageTextDict()
    const {
    if (!languageText) {
        // The result is a reference, so a shared absent value stands in and the cache stays
        // untouched.
        static const std::optional<LanguageTable> none;
        return none;
    }
    if (languageTextDictDone_) {
        return languageTextDict_;
    }
    // Set before parsing, so a text that is no object is not parsed again on the next call.
    languageTextDictDone_ = true;
    // The false turns exceptions off: bad JSON gives a discarded value, which the next test
    // rejects as no object.
    const Json table = Json::parse(*LanguageTextStr(), nullptr, false);
    if (!table.is_object()) {
        return languageTextDict_;
    }
    LanguageTable texts;
    for (auto it = table.begin(); it != table.end(); ++it) {
        // One nested object or array rejects the whole table; the local map keeps a half-filled
        // one out of the cache.
        if (it->is_structured()) {
            return languageTextDict_;
        }
        texts.insert_or_assign(it.key(), ResponseFields::Text(*it));
    }
    languageTextDict_ = std::move(texts);
    return languageTextDict_;
}

void GetLanguageContentResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    JsonMembers::Write(json, "language", language);
    ResponseFields::Write(json, "languageText", languageText);
}

void GetLanguageContentResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    JsonMembers::Read(json, "language", language);
    ResponseFields::ReadAny(json, "languageText", languageText);
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
