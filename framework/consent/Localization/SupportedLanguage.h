#pragma once

#include <cstdint>
#include <string>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Compliance::Localization {

// The languages of the legal texts. The values are the platform's numbers of the device languages
// (Engine::SystemLanguage), so a device language converts to its supported language by value.
enum class SupportedLanguage : std::int32_t {
    EN = 10,
    FR = 14,
    DE = 15,
    IT = 21,
    JP = 22,
    KR = 23,
    RU = 30,
    ES = 34,
    CH = 40,
    CH_TW = 41,
};
BASE_ENUM_NAMES(SupportedLanguage, EN, FR, DE, IT, JP, KR, RU, ES, CH, CH_TW)

class SupportedLanguages {
public:
    // Whether the value is one of the ten.
    [[nodiscard]] static bool IsSupported(SupportedLanguage language);
    // The platform's name of the device language ("English", "ChineseTraditional"); the number as
    // text for a value outside the ten.
    static std::string PlatformName(SupportedLanguage language);
    // Chinese, Japanese, Korean and Russian texts need the custom font, which covers their scripts.
    [[nodiscard]] static bool NeedsCustomFont(SupportedLanguage language);
};

}  // namespace Corvane::Framework::Services::Compliance::Localization
