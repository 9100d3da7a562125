/*
 * Sits between the game and the ad service and decides when ads are loaded and shown. Initialize
 * subscribes three listeners, reads the ad configuration, stamps the interstitial clock and starts
 * the loop that keeps asking for ads; the service's events come back through the Handle methods. A
 * rewarded show leaves its callback in showCallback until the reward event collects it, while
 * requests waiting for a load sit in timedRequests_ with their actions in the loaded and failed
 * chains. The first event or timer to arrive settles such a request through
 * TimedRewarded_ClearListeners, which takes it out of all three lists.
 */
#include "game/rules/Services/AdManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Services/GameServices.h"

namespace {

using Corvane::Framework::Core::Scene::SceneAttachment;
namespace Ads = Corvane::Framework::Services::Advertising;

constexpr const char* kDebugColor = "DC143C";

// Removes the first action equal to the given one; an action that is not in the chain leaves it
// unchanged.
void Erase(std::vector<AdManager::AdEventAction>& chain, const AdManager::AdEventAction& action) {
    auto it = std::find(chain.begin(), chain.end(), action);
    if (it != chain.end()) {
        chain.erase(it);
    }
}

}  // namespace

// One timed rewarded request: its two actions (also held in the chains) and its timer.
struct AdManager::TimedRequest {
    AdEventAction onFailedAction;
    AdEventAction onLoadedAction;
    Engine::TaskHandle timerTask;
    // Set once, when the request is settled; an action that still runs afterwards from a chain
    // snapshot sees it and does nothing.
    bool settled = false;
};

AdManager::AdManager(LocalClock clock)
    : clock_(clock ? std::move(clock) : LocalClock(&Base::Clock::LocalNow)),
      self_(std::make_shared<AdManager*>(this)) {
    // The listeners capture a weak reference to the self_ token, not this. The token dies with the
    // manager, so an event that arrives later fails to lock it and is ignored. They are built once
    // and kept as members because Destroy has to hand the same listeners back for removal.
    const std::weak_ptr<AdManager*> self = self_;
    onVideoLoaded_ = AdEventAction([self](AdEvent e, const std::shared_ptr<const AdEventData>& data) {
        if (auto alive = self.lock()) {
            (*alive)->HandleOnVideoLoaded(e, data);
        }
    });
    onRewardedReceived_ = AdEventAction([self](AdEvent e, const std::shared_ptr<const AdEventData>& data) {
        if (auto alive = self.lock()) {
            (*alive)->HandleOnRewardedReceived(e, data);
        }
    });
    onRewardedFailed_ = AdEventAction([self](AdEvent e, const std::shared_ptr<const AdEventData>& data) {
        if (auto alive = self.lock()) {
            (*alive)->HandleOnRewardedFailed(e, data);
        }
    });
}

AdManager::~AdManager() = default;

// The leading :: names the class; inside GameServices the plain name would find this member
// function.
std::shared_ptr<AdManager> GameServices::AdManager() {
    return Get<::AdManager>();
}

// Looks the service up on each call, so one that is registered later is picked up. The flag is
// never cleared, which limits the warning to one for this object's lifetime.
std::shared_ptr<IAdvertisingService> AdManager::Advertising() {
    std::shared_ptr<IAdvertisingService> ads = GameServices::Find<IAdvertisingService>();
    if (!ads && !missingServiceSaid_) {
        missingServiceSaid_ = true;
        logger().Warn("No ad service is registered: no ad is shown or prepared");
    }
    return ads;
}

void AdManager::Initialize() {
    if (std::shared_ptr<IAdvertisingService> ads = Advertising()) {
        ads->AddListener(AdEvent::RewardedLoaded, onVideoLoaded_, false);
        ads->AddListener(AdEvent::RewardedRewardReceived, onRewardedReceived_, false);
        ads->AddListener(AdEvent::RewardedFailed, onRewardedFailed_, false);
        // Remembered so that Destroy unsubscribes from this very service, even if another one is
        // registered by then.
        listenedTo_ = ads;
    }
    cfgEntity = ConfigManager::GetConfigEntity(ConfigId);
    // Counts as a show at startup, so the first paced interstitial has to wait out the interval
    // too.
    previousIntersitialShowTime = clock_();
    SceneAttachment::AttachCoroutine(PreloadLoop(self_));
}

// A service that is already gone fails the lock and needs no removal. Waiting timed requests and
// their timers are left as they are.
void AdManager::Destroy() {
    if (std::shared_ptr<IAdvertisingService> ads = listenedTo_.lock()) {
        ads->RemoveListener(AdEvent::RewardedLoaded, onVideoLoaded_);
        ads->RemoveListener(AdEvent::RewardedRewardReceived, onRewardedReceived_);
        ads->RemoveListener(AdEvent::RewardedFailed, onRewardedFailed_);
    }
    listenedTo_.reset();
}

Engine::Coroutine AdManager::PreloadLoop(std::weak_ptr<AdManager*> self) {
    for (;;) {
        {
            // The strong reference must stay inside this block. Held across the wait below, it
            // would keep the token alive after the manager is destroyed, and the loop would never
            // see that it has to end.
            std::shared_ptr<AdManager*> alive = self.lock();
            if (!alive) {
                co_return;
            }
            (*alive)->PrepareInterstitial();
            (*alive)->PrepareRewardedVideo();
        }
        co_await Engine::WaitForSeconds{PreloadPeriod};
    }
}

void AdManager::ShowBanner() {
    // Positioned before it is shown, so the banner does not first appear elsewhere.
    SetBannerPosition(BannerPosition::BottomCenter);
    if (auto ads = Advertising()) {
        ads->ShowBanner();
    }
}

void AdManager::HideBanner() {
    if (auto ads = Advertising()) {
        ads->HideBanner();
    }
}

void AdManager::SetBannerPosition(BannerPosition bannerPosition) {
    if (auto ads = Advertising()) {
        ads->SetBannerPosition(bannerPosition);
    }
}

bool AdManager::IsBannerShown() {
    auto ads = Advertising();
    return ads && ads->IsBannerShown();
}

bool AdManager::CanShowInterstitial() {
    auto ads = Advertising();
    return ads && ads->CanShowInterstitial(InterstitialId);
}

void AdManager::PrepareInterstitial() {
    if (auto ads = Advertising()) {
        PrepareInterstitial(*ads);
    }
}

// Takes the service from callers that have already looked it up. The two checks make repeated
// calls harmless, which lets the preload loop and the show methods ask freely.
void AdManager::PrepareInterstitial(IAdvertisingService& ads) {
    if (!ads.IsInterstitialLoaded(InterstitialId) && !ads.IsInterstitialLoading(InterstitialId)) {
        ads.PrepareInterstitial(InterstitialId);
    }
}

void AdManager::ShowInterstitial() {
    auto ads = Advertising();
    if (!ads) {
        return;
    }
    if (ads->CanShowInterstitial(InterstitialId)) {
        ads->ShowInterstitial(InterstitialId, true);
    } else {
        PrepareInterstitial(*ads);
    }
}

void AdManager::ShowInterstitialWithRules() {
    const ConfigEntity* cfg = cfgEntity.Get();
    if (!cfg || !cfg->hasAdsConfig() || !cfg->adsConfig().isInterstitialEnabled) {
        return;
    }
    auto ads = Advertising();
    if (!ads) {
        return;
    }
    // An interstitial that is not ready does not restart the clock: the next call may show one as
    // soon as it has loaded.
    if (!ads->CanShowInterstitial(InterstitialId)) {
        PrepareInterstitial(*ads);
        return;
    }
    // Milliseconds are divided as doubles, so fractions of a second count: 60500 ms is 60.5 s. If
    // the local clock is set back, the result is negative and nothing is shown until it has caught
    // up.
    const double seconds = static_cast<double>(clock_().ToUnixMilliseconds() -
                                               previousIntersitialShowTime.ToUnixMilliseconds()) /
                           1000.0;
    if (Dbg::isLoggable) {
        Dbg::Log("Normal interstitial time: " + Base::DoubleText(seconds), kDebugColor);
    }
    // Strictly more is needed: with an interval of 60, exactly 60.0 s returns here and 60.001 s
    // goes on.
    if (!(seconds > static_cast<double>(cfg->adsConfig().minInterstitialInterval))) {
        return;
    }
    Dbg::Log("Show normal interstitial", kDebugColor);
    try {
        ads->ShowInterstitial(InterstitialId, true);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("INTERSTITIAL ERROR: ") + e.what());
    } catch (...) {
        Engine::Debug::LogError("INTERSTITIAL ERROR: an exception of an unknown type");
    }
    // Reached after a failed show as well, so an ad that throws is not tried again until the
    // interval has passed.
    previousIntersitialShowTime = clock_();
}

bool AdManager::CanShowRewardedVideo() {
    auto ads = Advertising();
    return ads && ads->CanShowRewardedVideo(RewardedVideoId);
}

void AdManager::PrepareRewardedVideo() {
    if (auto ads = Advertising()) {
        PrepareRewardedVideo(*ads);
    }
}

void AdManager::PrepareRewardedVideo(IAdvertisingService& ads) {
    if (!ads.IsRewardedVideoLoaded(RewardedVideoId) && !ads.IsRewardedVideoLoading(RewardedVideoId)) {
        ads.PrepareRewardedVideo(RewardedVideoId);
    }
}

void AdManager::ShowRewardedVideo(Action callback) {
    if (auto ads = Advertising()) {
        ShowRewardedVideo(*ads, std::move(callback));
    }
}

void AdManager::ShowRewardedVideo(IAdvertisingService& ads, Action callback) {
    if (!ads.CanShowRewardedVideo(RewardedVideoId)) {
        PrepareRewardedVideo(ads);
        return;
    }
    // Stored before the show so that a reward reported during the call already finds it. There is
    // one slot: a new show replaces a callback that has not been collected.
    showCallback = std::move(callback);
    ads.ShowRewardedVideo(RewardedVideoId, true);
}

void AdManager::ShowRewardedVideoWithTimeLimit(Action onSuccess, Action onFail, Action onVideoStart,
                                               float timeLimit) {
    std::shared_ptr<IAdvertisingService> ads = Advertising();
    if (!ads) {
        if (onFail) {
            onFail();
        }
        return;
    }
    // A video that is ready needs no request, timer or chain entry, so the time limit plays no
    // part here.
    if (ads->CanShowRewardedVideo(RewardedVideoId)) {
        if (onVideoStart) {
            onVideoStart();
        }
        ShowRewardedVideo(*ads, std::move(onSuccess));
        return;
    }

    auto request = std::make_shared<TimedRequest>();
    // The actions hold the request weakly because the request holds the actions; strong references
    // both ways would never be freed. timedRequests_ is the lasting owner, so once the manager and
    // its list are gone the lock fails before the captured this is used.
    const std::weak_ptr<TimedRequest> weak = request;
    request->onFailedAction = AdEventAction(
        [this, weak, onFail = std::move(onFail)](AdEvent, const std::shared_ptr<const AdEventData>&) {
            // Keeps the request alive through the rest of the action, since clearing the listeners
            // drops it from timedRequests_.
            const std::shared_ptr<TimedRequest> settling = weak.lock();
            if (!settling || settling->settled) {
                return;
            }
            // Settled before the callback runs, so onFail may start a new timed request without
            // meeting this one in the chains.
            TimedRewarded_ClearListeners(*settling);
            if (onFail) {
                onFail();
            }
        });
    request->onLoadedAction =
        AdEventAction([this, weak, onSuccess = std::move(onSuccess), onVideoStart = std::move(onVideoStart)](
                          AdEvent, const std::shared_ptr<const AdEventData>&) {
            const std::shared_ptr<TimedRequest> settling = weak.lock();
            if (!settling || settling->settled) {
                return;
            }
            TimedRewarded_ClearListeners(*settling);
            if (onVideoStart) {
                onVideoStart();
            }
            // Checks again whether a video can be shown, as the callback above ran in between.
            ShowRewardedVideo(onSuccess);
        });
    timedRequests_.push_back(request);
    request->timerTask = SceneAttachment::AttachCoroutine(RewardedTimer(weak, timeLimit));
    failedCallback.push_back(request->onFailedAction);
    loadedCallback.push_back(request->onLoadedAction);
    // Asked for last: an event raised inside this call finds both actions in the chains and the
    // timer handle stored.
    PrepareRewardedVideo(*ads);
}

// Settles the request whatever the outcome. Each member is emptied as it is released, so a second
// call would find nothing left to remove or stop.
void AdManager::TimedRewarded_ClearListeners(TimedRequest& request) {
    request.settled = true;
    if (request.onFailedAction) {
        Erase(failedCallback, request.onFailedAction);
        request.onFailedAction = nullptr;
    }
    if (request.onLoadedAction) {
        Erase(loadedCallback, request.onLoadedAction);
        request.onLoadedAction = nullptr;
    }
    if (request.timerTask) {
        // The exchange empties the handle before the kill, so the request no longer refers to a
        // stopped task.
        SceneAttachment::KillCoroutine(std::exchange(request.timerTask, Engine::TaskHandle{}));
    }
    // The request stays alive while its settling action holds it.
    std::erase_if(timedRequests_,
                  [&request](const std::shared_ptr<TimedRequest>& r) { return r.get() == &request; });
}

Engine::Coroutine AdManager::RewardedTimer(std::weak_ptr<TimedRequest> request, float timeLimit) {
    co_await Engine::WaitForSeconds{timeLimit};
    const std::shared_ptr<TimedRequest> expired = request.lock();
    if (!expired) {
        co_return;
    }
    expired->timerTask = {};  // this task ends here; there is nothing to stop
    // A copy, because settling sets the request's own member to null while the action is still
    // running. It goes straight to this request's action and not through failedCallback, so other
    // waiting requests keep their own time limits.
    const AdEventAction failed = expired->onFailedAction;
    if (failed) {
        failed(AdEvent::RewardedExpired, nullptr);
    }
}

// The chain is taken by value because the actions remove themselves from the member chain while
// they run, which would invalidate the loop's iterators. The copy also keeps each running action
// alive, and a request added by a callback waits for the next event.
void AdManager::Call(std::vector<AdEventAction> chain, AdEvent eventType) {
    for (const AdEventAction& action : chain) {
        action(eventType, nullptr);
    }
}

void AdManager::HandleOnVideoLoaded(AdEvent /*eventType*/,
                                    const std::shared_ptr<const AdEventData>& /*data*/) {
    if (!loadedCallback.empty()) {
        Call(loadedCallback, AdEvent::RewardedLoaded);
    }
}

void AdManager::HandleOnRewardedFailed(AdEvent /*eventType*/,
                                       const std::shared_ptr<const AdEventData>& /*data*/) {
    Engine::Debug::Log(">>>>>> Rewarded failed");
    if (!failedCallback.empty()) {
        Call(failedCallback, AdEvent::RewardedFailed);
    }
}

void AdManager::HandleOnRewardedReceived(AdEvent /*eventType*/,
                                         const std::shared_ptr<const AdEventData>& /*data*/) {
    // The slot is emptied before the call, so a callback that starts another rewarded show does
    // not have its new callback wiped, and a repeated reward event does not pay out twice.
    if (Action callback = std::exchange(showCallback, nullptr)) {
        callback();
    }
}

// The ad unit adds only its type name, not its contents. Without a unit, a network "net" with the
// one entry a = 1 gives "; net", a newline and "a: 1"; further entries follow with no separator.
std::string AdManager::LogAdEventData(const AdEventData& data) {
    std::string text;
    if (data.AdUnitInfo()) {
        text += Base::TypeName<Ads::AdUnitInfo>();
    }
    text += "; ";
    text += data.NetworkName();
    text += "\n";
    for (const auto& [key, value] : data.NetworkData()) {
        text += key;
        text += ": ";
        text += value.ToString();
    }
    return text;
}
