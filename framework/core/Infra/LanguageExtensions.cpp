/*
 * Maps languages in two independent directions: a Language value to its display name, and an
 * engine language name to a Language value. Both fall back to English when nothing matches.
 */
#include "framework/core/Infra/LanguageExtensions.h"

#include <array>
#include <utility>

namespace Corvane::Framework::Core::Infra {

std::string LanguageExtensions::GetName(Language language) {
    switch (language) {
        case Language::DE:
            return "Deutsch";
        case Language::EN:
            return "English";
        case Language::ES:
            // Non-ASCII letters are written as escapes, so the text does not depend on how this
            // source is encoded.
            return "Espa\u00f1ol";
        case Language::FR:
            return "Fran\u00e7ais";
        case Language::IT:
            return "Italiano";
        case Language::PT_BR:
            return "Portugu\u00eas (BR)";
        case Language::RU:
            return "\u0440\u0443\u0441\u0441\u043a\u0438\u0439 \u044f\u0437\u044b\u043a";
        case Language::TR:
            return "T\u00fcrk\u00e7e";
        default:
            return "English";
    }
}

Language LanguageExtensions::ToLanguage(std::string_view systemLanguage) {
    static constexpr std::array<std::pair<std::string_view, Language>, 8> kTable{{
        {"English", Language::EN},
        {"German", Language::DE},
        {"Spanish", Language::ES},
        {"French", Language::FR},
        {"Italian", Language::IT},
        {"Portuguese", Language::PT_BR},
        {"Russian", Language::RU},
        {"Turkish", Language::TR},
    }};
    // The comparison is exact, including case: "German" gives DE, while "german" matches no row
    // and ends at EN.
    for (const auto& [name, language] : kTable) {
        if (name == systemLanguage) {
            return language;
        }
    }
    return Language::EN;
}

}  // namespace Corvane::Framework::Core::Infra
