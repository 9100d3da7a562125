#pragma once

#include <string>
#include <string_view>

#include "framework/core/Infra/Language.h"

namespace Corvane::Framework::Core::Infra {

class LanguageExtensions {
public:
    // The language's own name; "English" for None and any other value.
    static std::string GetName(Language language);
    // The game's language for the device's system language as the engine names it
    // ("German", "Turkish", ...); EN for every language the game does not offer.
    static Language ToLanguage(std::string_view systemLanguage);
};

}  // namespace Corvane::Framework::Core::Infra
