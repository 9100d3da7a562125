#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to "/get-language-content": the legal texts of one language. JSON members: those of
// RestBaseResponse, then language and languageText (any value; the texts as an object, or as the
// JSON text of one). Its replies are taken without the signature check.
class GetLanguageContentResponse final : public Core::Network::Rest::Response::RestBaseResponse {
public:
    using LanguageTable = ::Base::OrderedMap<std::string, std::string>;

    std::optional<std::string> language;
    // Absent when the reply has none (or null).
    std::optional<nlohmann::ordered_json> languageText;

    // Status set and languageText present.
    [[nodiscard]] bool Validate() const override;
    // The text form of languageText-responseTimestamp-secret.
    std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

    // The text form of languageText (a text as it is, anything else as compact JSON), worked out
    // on first use and kept once it is not empty; absent without languageText.
    const std::optional<std::string>& LanguageTextStr() const;
    // LanguageTextStr read as a JSON object of texts (a number or boolean in its text form, null
    // as ""), worked out on first use and kept; absent without languageText, and when the text is
    // no such object.
    const std::optional<LanguageTable>& LanguageTextDict() const;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;

private:
    mutable std::optional<std::string> languageTextStr_;
    mutable std::optional<LanguageTable> languageTextDict_;
    mutable bool languageTextDictDone_ = false;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
