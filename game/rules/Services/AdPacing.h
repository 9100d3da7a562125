#pragma once

#include "game/rules/Services/AdManager.h"

// The game's ad calls: each goes to the ad pacing service (GameServices::AdManager()) when one is
// registered. Without one the call is skipped with one warning line, and a rewarded video fails:
// onFail runs on the next frame, as a failed load would, so the caller's flow goes on.
class AdPacing {
public:
    using Action = AdManager::Action;

    static void Initialize();
    static void ShowBanner();
    static void HideBanner();
    static void ShowInterstitialWithRules();
    static void ShowRewardedVideoWithTimeLimit(Action onSuccess, Action onFail, Action onVideoStart,
                                               float timeLimit);
};
