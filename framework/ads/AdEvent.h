/*
 * Numbers the events of the ad service from 0 without gaps and gives them printable names.
 * AdListenerRegistry uses the number as an array index, so the order and the count are part of how
 * it works.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Advertising {

// The events of the ad service.
enum class AdEvent : std::int32_t {
    Initialized = 0,
    InterstitialLoaded = 1,
    InterstitialShown = 2,
    InterstitialDismissed = 3,
    InterstitialFailed = 4,
    InterstitialExpired = 5,
    InterstitialClicked = 6,
    BannerShown = 7,
    BannerDismissed = 8,
    BannerFailed = 9,
    BannerClicked = 10,
    BannerVisibilityChanged = 11,
    RewardedLoaded = 12,
    RewardedShown = 13,
    RewardedDismissed = 14,
    RewardedFailed = 15,
    RewardedFailedToPlay = 16,
    RewardedRewardReceived = 17,
    RewardedExpired = 18,
    // An event added after this one takes 20, and AdEventCount must then rise to 21; otherwise
    // AdListenerRegistry treats it as unknown and neither stores nor calls listeners for it.
    RewardedClicked = 19,
};
BASE_ENUM_NAMES(AdEvent, Initialized, InterstitialLoaded, InterstitialShown, InterstitialDismissed,
                InterstitialFailed, InterstitialExpired, InterstitialClicked, BannerShown, BannerDismissed,
                BannerFailed, BannerClicked, BannerVisibilityChanged, RewardedLoaded, RewardedShown,
                RewardedDismissed, RewardedFailed, RewardedFailedToPlay, RewardedRewardReceived,
                RewardedExpired, RewardedClicked)

// How many events there are; their numbers run from 0 to AdEventCount - 1.
inline constexpr std::int32_t AdEventCount = 20;

}  // namespace Corvane::Framework::Services::Advertising
