/*
 * Stands in for an ad network: show, hide and prepare requests are logged, and most raise their
 * events straight away. Events go through Fire to the listener registry, with null as the event
 * data, so listeners must cope without details. No state is kept about what was shown or prepared.
 */
#include "framework/ads/DummyAdService.h"

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Advertising {

void DummyAdService::Start() {
    ResetListeners();
}

void DummyAdService::ShowBanner() {
    _logger.Debug("Showing banner");
    Fire(AdEvent::BannerShown);
}

void DummyAdService::HideBanner() {
    _logger.Debug("Hiding banner");
    Fire(AdEvent::BannerDismissed);
}

void DummyAdService::SetBannerPosition(BannerPosition bannerPosition) {
    _logger.Debug("Banner position is set to: {0}", ::Base::EnumName(bannerPosition));
}

// Shown and dismissed follow each other within this call. The reload request is ignored, since
// IsInterstitialLoaded is true at any time.
void DummyAdService::ShowInterstitial(const std::string& adUnitId, bool /*reloadAfterDismiss*/) {
    _logger.Debug("Showing interstitial of type: {0}", adUnitId);
    Fire(AdEvent::InterstitialShown);
    Fire(AdEvent::InterstitialDismissed);
}

void DummyAdService::PrepareInterstitial(const std::string& adUnitId) {
    _logger.Debug("Preparing interstitial of type: {0}", adUnitId);
    Fire(AdEvent::InterstitialLoaded);
}

void DummyAdService::EnableRewardedVideo() {
    _logger.Debug("Enabling rewarded video!");
}

// Only logs; IsRewardedVideoLoaded answers true whether or not this was called.
void DummyAdService::PrepareRewardedVideo(const std::string& /*adUnitId*/) {
    _logger.Debug("Preparing rewarded video!");
}

// The reward is raised last, after the dismissal, so a listener must not give up waiting for it on
// RewardedDismissed.
void DummyAdService::ShowRewardedVideo(const std::string& /*adUnitId*/, bool /*reloadAfterDismiss*/) {
    _logger.Debug("Showing rewarded video!");
    Fire(AdEvent::RewardedShown);
    Fire(AdEvent::RewardedDismissed);
    Fire(AdEvent::RewardedRewardReceived);
}

void DummyAdService::ResetListeners() {
    _listeners.Reset();
}

void DummyAdService::AddListener(AdEvent eventType, const AdEventListener& callback, bool singleFire) {
    _listeners.Add(eventType, callback, singleFire);
}

void DummyAdService::RemoveListener(AdEvent eventType, const AdEventListener& callback) {
    _listeners.Remove(eventType, callback);
}

void DummyAdService::Fire(AdEvent eventType) {
    _listeners.Fire(eventType, nullptr);
}

}  // namespace Corvane::Framework::Services::Advertising
