/*
 * Creates translators for the supported languages and lists their numbers. An unsupported value
 * gives null before any table is loaded, while a supported one whose table fails to load still
 * gives a translator, with no phrases.
 */
#include "framework/consent/Localization/SupportedLanguagePrototype.h"

#include "framework/consent/Localization/Phrases/PhraseTable.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::Localization {

std::unique_ptr<Translator> SupportedLanguagePrototype::CreateTranslator(SupportedLanguage language) {
    if (!SupportedLanguages::IsSupported(language)) {
        return nullptr;
    }
    return std::make_unique<Translator>(language, Phrases::PhraseTable::Load(language));
}

std::array<std::int32_t, 10> SupportedLanguagePrototype::ToIntArray() {
    std::array<std::int32_t, 10> values{};
    std::size_t i = 0;
    for (const auto& [language, name] : BaseEnumTable(SupportedLanguage{}).Entries()) {
        // The name table has ten entries for ten slots; an eleventh language needs a larger array
        // here and in the header.
        values[i++] = static_cast<std::int32_t>(language);
    }
    return values;
}

}  // namespace Corvane::Framework::Services::Compliance::Localization
