#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Format.h"
#include "engine/Font.h"
#include "engine/SystemLanguage.h"
#include "framework/consent/Localization/PhraseTemplate.h"
#include "framework/consent/Localization/Phrases/PhraseTable.h"
#include "framework/consent/Localization/SupportedLanguage.h"

namespace Corvane::Framework::Logging {
class Logger;
}

namespace Corvane::Framework::Services::Compliance::Localization {

// The legal texts of one language and the current language of the compliance dialogs. One
// translator serves every language: its phrase table is the language's data file
// (Phrases::PhraseTable). Main thread only; the current translator is process-wide.
class Translator {
public:
    static constexpr std::string_view CustomFontPath = "ComplianceAssets/ComplianceCustomFontAsset_Spec";
    static constexpr std::string_view CustomFontFallbackPath = "ComplianceCustomFontAsset";

    Translator(SupportedLanguage language, Phrases::PhraseMap phraseMap);
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // The current translator; English is made current when there is none.
    static Translator& Instance();
    // Makes a translator of the language current, unless the current one has that language already
    // (then nothing happens). A value outside the ten leaves no current translator.
    static void SwitchTranslation(SupportedLanguage language);
    // The same for a device language, by its platform name.
    static void SwitchTranslationViaSystemLanguage(Engine::SystemLanguage language);
    // The supported language of the platform language of that name (compared case-sensitively);
    // English for a platform language that is not supported. A name the platform does not know
    // changes nothing.
    static void SwitchTranslationViaSystemLanguageString(std::string_view name);

    SupportedLanguage Language() const { return language_; }
    bool NeedsCustomFont() const { return SupportedLanguages::NeedsCustomFont(language_); }

    // The text of the key; "{key}" when the table has none.
    std::string GetPhrase(std::string_view key) const;
    // The text with "{0}", "{1}", ... filled from the parameters and "{{", "}}" as single braces; an
    // index beyond the parameters stays as it stands. No parameters: the text unformatted. A key
    // the table lacks gives the key and the parameters in one pair of braces:
    // "{Missing with ARGS: [ x, y ]}".
    std::string GetPhrase(std::string_view key, std::span<const Base::FormatArg> parameters) const;
    template <class... A>
    requires(sizeof...(A) > 0) std::string GetPhrase(std::string_view key, const A&... parameters)
    const {
        const Base::FormatArg args[] = {Base::FormatArg(parameters)...};
        return GetPhrase(key, std::span<const Base::FormatArg>(args, sizeof...(A)));
    }

    // The font for the scripts that need it (CustomFontPath, else CustomFontFallbackPath), loaded on
    // first use and kept by this translator; none while neither resource exists.
    std::shared_ptr<const Engine::Font> GetCustomFontAsset();

    // Replaces texts with server-delivered ones: a JSON object whose "languageText" is the table
    // (an object of texts, or its JSON text) and whose "language" (a platform language name) is its
    // language. Another language than this translator's is switched to first; then every text of a
    // key the current table holds is replaced, and every other key is logged at Warn and skipped.
    // Input that does not have that shape is logged at Error and changes nothing.
    void SetTranslationsFromJson(std::string_view jsonText);

    const Phrases::PhraseMap& phraseMap() const { return phraseMap_; }

    static Logging::Logger& logger();

private:
    // A phrase's text (in phraseMap_) with its template.
    struct Compiled {
        const std::string* text;
        PhraseTemplate filler;
    };
    using CompiledMap = std::unordered_map<std::string, Compiled, Phrases::PhraseKeyHash, std::equal_to<>>;

    SupportedLanguage language_;
    Phrases::PhraseMap phraseMap_;
    CompiledMap compiled_;
    std::shared_ptr<const Engine::Font> customFontAsset_;
};

}  // namespace Corvane::Framework::Services::Compliance::Localization
