#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Compliance {

// How the user left an onboarding screen: agreed to be asked (Ok) or declined (Cancel).
enum class QNDLAppleTrackingOnboardingStatus : std::int32_t { Ok = 0, Cancel = 1 };
BASE_ENUM_NAMES(QNDLAppleTrackingOnboardingStatus, Ok, Cancel)

}  // namespace Corvane::Framework::Core::Compliance
