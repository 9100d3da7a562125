#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Advertising {

// The format of an ad unit. The first name is spelled as the stored and printed name has it.
enum class AdType : std::int32_t { Unkown = 0, Banner = 1, Interstitial = 2, RewardedVideo = 3 };
BASE_ENUM_NAMES(AdType, Unkown, Banner, Interstitial, RewardedVideo)

}  // namespace Corvane::Framework::Services::Advertising
