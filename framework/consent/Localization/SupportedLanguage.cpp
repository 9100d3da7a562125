/*
 * Checks, names and classifies languages by their number; a language counts as supported only when
 * it is listed in BASE_ENUM_NAMES, not merely in the enum.
 */
#include "framework/consent/Localization/SupportedLanguage.h"

#include "engine/SystemLanguage.h"

namespace Corvane::Framework::Services::Compliance::Localization {

bool SupportedLanguages::IsSupported(SupportedLanguage language) {
    return BaseEnumTable(language).NameOf(language) != nullptr;
}

std::string SupportedLanguages::PlatformName(SupportedLanguage language) {
    if (!IsSupported(language)) {
        return Base::EnumName(language);
    }
    // Both enums use the same numbers, so CH_TW, 41, becomes the platform's 41 and gives
    // "ChineseTraditional".
    return Base::EnumName(static_cast<Engine::SystemLanguage>(static_cast<std::int32_t>(language)));
}

bool SupportedLanguages::NeedsCustomFont(SupportedLanguage language) {
    switch (language) {
        case SupportedLanguage::JP:
        case SupportedLanguage::KR:
        case SupportedLanguage::RU:
        case SupportedLanguage::CH:
        case SupportedLanguage::CH_TW:
            return true;
        default:
            return false;
    }
}

}  // namespace Corvane::Framework::Services::Compliance::Localization
