#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Infra {

// The user-interface languages the game offers.
enum class Language : std::int32_t {
    None = 0,
    DE = 1,
    EN = 2,
    ES = 3,
    FR = 4,
    IT = 5,
    PT_BR = 6,
    RU = 7,
    TR = 8
};
BASE_ENUM_NAMES(Language, None, DE, EN, ES, FR, IT, PT_BR, RU, TR)

}  // namespace Corvane::Framework::Core::Infra
