#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "ecs/EntityRef.h"
#include "engine/Coroutine.h"
#include "framework/ads/AdEvent.h"
#include "framework/ads/AdEventData.h"
#include "framework/ads/AdEventListener.h"
#include "framework/ads/BannerPosition.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "game/rules/Services/IAdvertisingService.h"

class ConfigEntity;

// The game's ad policy over the ad service (GameServices::Advertising()): keeps an interstitial
// and a rewarded video loaded, shows an interstitial at the end of a game only when "ads_cfg"
// enables them and more than its minimum interval has passed since the last attempt, shows the
// rewarded video of the booster with a limit on the wait for one to load, and keeps the banner at
// the bottom centre. Placements "INTERSTITIAL" and "REWARDED_VID". Registered under its own class.
//
// Without an ad service (it failed to start) it says so once in its log; every query answers
// false, nothing is shown or prepared and a timed rewarded video fails at once. A missing
// "ads_cfg" (or one without its ads component) means interstitials are off. Main thread only.
class AdManager : public Corvane::Framework::Core::Services::Base::AbstractService,
                  public Corvane::Framework::Core::Services::Base::IService {
public:
    using Action = std::function<void()>;
    // The local wall clock that paces the interstitials.
    using LocalClock = std::function<Base::DateTime()>;
    using AdEvent = Corvane::Framework::Services::Advertising::AdEvent;
    using AdEventData = Corvane::Framework::Services::Advertising::AdEventData;
    using AdEventAction = Corvane::Framework::Services::Advertising::AdEventListener;
    using BannerPosition = Corvane::Framework::Services::Advertising::BannerPosition;

    static constexpr const char* ConfigId = "ads_cfg";
    static constexpr const char* InterstitialId = "INTERSTITIAL";
    static constexpr const char* RewardedVideoId = "REWARDED_VID";
    // Seconds of scaled time between two rounds of the preload loop.
    static constexpr float PreloadPeriod = 60.0f;

    // clock: the local clock (the system's when empty).
    explicit AdManager(LocalClock clock = nullptr);
    ~AdManager() override;

    void Awake() override {}
    void Start() override {}
    // Removes the three ad-event listeners of Initialize; the preload loop goes on.
    void Destroy() override;

    // Adds the rewarded-video listeners to the ad service, reads "ads_cfg", starts the
    // interstitial clock (the first paced interstitial needs the full interval from now) and the
    // preload loop: an interstitial and a rewarded video are prepared at once and then every
    // 60 s of scaled time. Called once when the game starts.
    virtual void Initialize();

    // The banner at the bottom centre, shown.
    virtual void ShowBanner();
    virtual void HideBanner();
    void SetBannerPosition(BannerPosition bannerPosition);
    bool IsBannerShown();

    bool CanShowInterstitial();
    // Asks for a load only when none is loaded or loading.
    void PrepareInterstitial();
    // The interstitial when one can be shown (reloaded after it is closed), else PrepareInterstitial.
    void ShowInterstitial();
    // When interstitials are enabled: prepares one when none can be shown; otherwise shows it when
    // strictly more than the minimum interval has passed since the last attempt, which restarts the
    // clock (also when the show throws: that is logged, not passed on).
    virtual void ShowInterstitialWithRules();

    bool CanShowRewardedVideo();
    // Asks for a load only when none is loaded or loading.
    void PrepareRewardedVideo();
    // Shows the rewarded video (reloaded after it is closed); callback when its reward arrives.
    // When none can be shown it prepares one and the callback is dropped.
    void ShowRewardedVideo(Action callback);
    // A ready video: onVideoStart, then ShowRewardedVideo(onSuccess). Otherwise a load is asked
    // for and the request waits: the first rewarded-loaded event (of any load) gives onVideoStart
    // and ShowRewardedVideo(onSuccess); a rewarded-failed event, or timeLimit seconds of scaled
    // time, gives onFail. Whatever comes first settles the request, once. Every callback may be
    // empty and runs on the main thread.
    virtual void ShowRewardedVideoWithTimeLimit(Action onSuccess, Action onFail, Action onVideoStart,
                                                float timeLimit);

    // A debug text of an event record: its unit, "; ", the network name and a newline, then each
    // network-data entry as key ": " value, one after the other.
    static std::string LogAdEventData(const AdEventData& data);

private:
    struct TimedRequest;

    // The registered ad service, or null (said once).
    std::shared_ptr<IAdvertisingService> Advertising();
    static void PrepareInterstitial(IAdvertisingService& ads);
    static void PrepareRewardedVideo(IAdvertisingService& ads);
    void ShowRewardedVideo(IAdvertisingService& ads, Action callback);
    void TimedRewarded_ClearListeners(TimedRequest& request);
    static Engine::Coroutine PreloadLoop(std::weak_ptr<AdManager*> self);
    static Engine::Coroutine RewardedTimer(std::weak_ptr<TimedRequest> request, float timeLimit);

    void HandleOnVideoLoaded(AdEvent eventType, const std::shared_ptr<const AdEventData>& data);
    void HandleOnRewardedReceived(AdEvent eventType, const std::shared_ptr<const AdEventData>& data);
    void HandleOnRewardedFailed(AdEvent eventType, const std::shared_ptr<const AdEventData>& data);
    // Calls each action of a snapshot of the chain.
    static void Call(std::vector<AdEventAction> chain, AdEvent eventType);

    LocalClock clock_;
    // Lets the tasks and listeners that outlive a call see whether this still exists.
    std::shared_ptr<AdManager*> self_;
    AdEventAction onVideoLoaded_;
    AdEventAction onRewardedReceived_;
    AdEventAction onRewardedFailed_;
    // The service the listeners went to.
    std::weak_ptr<IAdvertisingService> listenedTo_;
    bool missingServiceSaid_ = false;

    Action showCallback;
    Base::DateTime previousIntersitialShowTime;
    Ecs::EntityRef<ConfigEntity> cfgEntity;
    std::vector<AdEventAction> failedCallback;
    std::vector<AdEventAction> loadedCallback;
    // The timed rewarded requests not settled yet; each settles on its own.
    std::vector<std::shared_ptr<TimedRequest>> timedRequests_;
};
