#pragma once

#include <functional>

#include "framework/core/Services/Base/IService.h"

// The game's ad pacing over the ad service: the five calls the game makes. Reached through
// AdPacing, which skips a call while no ad pacing service is registered. This is the game's own
// declaration until the ad pacing lands; it then gives way to the service's class.
class IAdManager : public Corvane::Framework::Core::Services::Base::IService {
public:
    using Action = std::function<void()>;

    // Subscribes to the ad service's rewarded-video events, reads "ads_cfg", starts the
    // interstitial clock and the preloading. Called once when the game starts.
    virtual void Initialize() = 0;
    // The banner at the bottom centre, shown.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // An interstitial when the configuration enables them, one is ready and the minimum interval
    // has passed since the last one; otherwise one is prepared.
    virtual void ShowInterstitialWithRules() = 0;
    // A rewarded video when one is ready (onVideoStart, then the video); otherwise waits up to
    // timeLimit seconds for one to load, else onFail. onSuccess when the reward is earned. Every
    // callback may be empty and arrives on the main thread.
    virtual void ShowRewardedVideoWithTimeLimit(Action onSuccess, Action onFail, Action onVideoStart,
                                                float timeLimit) = 0;
};
