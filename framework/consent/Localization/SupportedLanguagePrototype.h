#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/consent/Localization/SupportedLanguage.h"

namespace Corvane::Framework::Services::Compliance::Localization {

class Translator;

class SupportedLanguagePrototype {
public:
    // A new translator of the language with its phrase table; nullptr for a value outside the ten.
    static std::unique_ptr<Translator> CreateTranslator(SupportedLanguage language);
    // The ten languages as their numbers.
    static std::array<std::int32_t, 10> ToIntArray();

    SupportedLanguagePrototype() = delete;
};

}  // namespace Corvane::Framework::Services::Compliance::Localization
