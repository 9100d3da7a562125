#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::AppTrackingTransparency {

// The user's answer to the operating system's app-tracking authorisation.
enum class AppTrackingAuthorizationStatus : std::int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};
BASE_ENUM_NAMES(AppTrackingAuthorizationStatus, NotDetermined, Restricted, Denied, Authorized)

}  // namespace Corvane::Framework::AppTrackingTransparency
