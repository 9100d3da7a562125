/*
 * Keeps the one current translator and turns phrase keys into texts, with the key in braces for an
 * unknown one. Instance creates the English translator on first use; switching to another language
 * replaces the object, so a reference taken from Instance must not be kept across a switch. Each
 * translator holds its texts in phraseMap_ and their parsed forms in compiled_, which must change
 * together. SetTranslationsFromJson does so for the keys that already exist, after switching
 * language if the JSON names another.
 */
#include "framework/consent/Localization/Translator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "base/Reset.h"
#include "engine/Resources.h"
#include "framework/consent/Localization/SupportedLanguagePrototype.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Compliance::Localization {

namespace {

std::unique_ptr<Translator>& Current() {
    static std::unique_ptr<Translator> current;
    return current;
}

// Once this callback has run, the next Instance call starts again in English.
const bool kReset = Base::RegisterReset("Corvane.Framework.Services.Compliance.Localization.Translator",
                                        [] { Current().reset(); });

}  // namespace

Translator::Translator(SupportedLanguage language, Phrases::PhraseMap phraseMap)
    : language_(language), phraseMap_(std::move(phraseMap)) {
    compiled_.reserve(phraseMap_.size());
    // A compiled entry holds the address of its text in phraseMap_, not a copy. Elements of an
    // unordered_map keep their address when it rehashes, but not when they are erased, so texts
    // may be replaced in place while keys must stay.
    for (const auto& [key, text] : phraseMap_) {
        compiled_.emplace(key, Compiled{&text, PhraseTemplate(text)});
    }
}

Logging::Logger& Translator::logger() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<Translator>();
    return logger;
}

Translator& Translator::Instance() {
    auto& current = Current();
    if (!current) {
        current = SupportedLanguagePrototype::CreateTranslator(SupportedLanguage::EN);
    }
    return *current;
}

void Translator::SwitchTranslation(SupportedLanguage language) {
    auto& current = Current();
    // Staying with the same language keeps texts applied from JSON; a real switch loads the table
    // anew and drops them.
    if (current && current->Language() == language) {
        return;
    }
    // An unsupported language leaves null here, which Instance replaces with the English
    // translator.
    current = SupportedLanguagePrototype::CreateTranslator(language);
    logger().Debug("Switching to language: {0}", language);
}

void Translator::SwitchTranslationViaSystemLanguage(Engine::SystemLanguage language) {
    SwitchTranslationViaSystemLanguageString(Base::EnumName(language));
}

// Goes from name to number: "ChineseTraditional" is the platform's 41, which is among the
// supported numbers, so CH_TW is chosen. A platform language outside the ten gives English,
// whereas a name that matches none changes nothing.
void Translator::SwitchTranslationViaSystemLanguageString(std::string_view name) {
    for (Engine::SystemLanguage platform : Engine::AllSystemLanguages()) {
        if (Base::EnumName(platform) != name) {
            continue;
        }
        const auto supported = SupportedLanguagePrototype::ToIntArray();
        const auto value = static_cast<std::int32_t>(platform);
        const bool known = std::find(supported.begin(), supported.end(), value) != supported.end();
        SwitchTranslation(known ? static_cast<SupportedLanguage>(value) : SupportedLanguage::EN);
        return;
    }
}

std::string Translator::GetPhrase(std::string_view key) const {
    const auto it = phraseMap_.find(key);
    if (it == phraseMap_.end()) {
        std::string missing;
        missing.reserve(key.size() + 2);
        missing += '{';
        missing += key;
        missing += '}';
        return missing;
    }
    return it->second;
}

std::string Translator::GetPhrase(std::string_view key, std::span<const Base::FormatArg> parameters) const {
    const auto it = compiled_.find(key);
    if (it != compiled_.end()) {
        // Without parameters the text is returned as it stands, so a "{{" in it stays doubled;
        // only filling turns it into a single brace.
        return parameters.empty() ? *it->second.text : it->second.filler.Fill(*it->second.text, parameters);
    }
    if (parameters.empty()) {
        return GetPhrase(key);
    }
    // The key and its parameters in one pair of braces: "{{key with ARGS: [ {0}, {1} ]}}", formatted.
    std::string pattern = "{{";
    pattern += key;
    pattern += " with ARGS: [";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) {
            pattern += ',';
        }
        pattern += " {";
        pattern += std::to_string(i);
        pattern += '}';
    }
    // The doubled outer braces come out single: a missing key Error_Body with parameters 1 and 2
    // gives "{Error_Body with ARGS: [ 1, 2 ]}".
    pattern += " ]}}";
    return Base::Format(pattern, parameters);
}

std::shared_ptr<const Engine::Font> Translator::GetCustomFontAsset() {
    // Loaded on first request and then kept. If both paths fail, the pointer stays null and the
    // next call tries again.
    if (!customFontAsset_) {
        customFontAsset_ = Engine::Resources::LoadFont(CustomFontPath);
        if (!customFontAsset_) {
            customFontAsset_ = Engine::Resources::LoadFont(CustomFontFallbackPath);
        }
    }
    return customFontAsset_;
}

void Translator::SetTranslationsFromJson(std::string_view jsonText) {
    using Json = nlohmann::json;
    const auto refuse = [](std::string_view why) {
        logger().Error("Translations were not applied: {0}", why);
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested below.
    const Json outer = Json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (outer.is_discarded() || !outer.is_object()) {
        return refuse("the text is not a JSON object");
    }
    const auto languageText = outer.find("languageText");
    if (languageText == outer.end()) {
        return refuse("it has no languageText");
    }
    // Stays null when languageText is neither a string nor an object, and the object test below
    // then refuses it.
    Json table;
    if (languageText->is_string()) {
        table = Json::parse(languageText->get_ref<const std::string&>(), nullptr, false);
    } else if (languageText->is_object()) {
        table = *languageText;
    }
    if (table.is_discarded() || !table.is_object()) {
        return refuse("its languageText is not an object of texts");
    }
    // All values are checked before anything changes, so a refused JSON leaves every text as it
    // was. This also ensures that "language" is a string, which get_ref below relies on.
    for (const auto& [key, value] : table.items()) {
        if (!value.is_string()) {
            return refuse("its languageText is not an object of texts");
        }
    }
    const auto language = table.find("language");
    if (language == table.end()) {
        return refuse("its languageText has no language");
    }
    const std::string& name = language->get_ref<const std::string&>();
    if (name != SupportedLanguages::PlatformName(language_)) {
        // This translator may stop being the current one here, and be gone: only the current one
        // is used from now on.
        SwitchTranslationViaSystemLanguageString(name);
    }
    Translator& current = Instance();
    for (const auto& [key, value] : table.items()) {
        if (key == "language") {
            continue;
        }
        const auto it = current.phraseMap_.find(key);
        if (it == current.phraseMap_.end()) {
            logger().Warn("Key is not exists in translation: {0}", key);
            continue;
        }
        // Assigning in place keeps the address that the compiled entry points to. The filler must
        // be rebuilt, since its offsets belong to the old text.
        it->second = value.get<std::string>();
        current.compiled_.at(key).filler = PhraseTemplate(it->second);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::Localization
