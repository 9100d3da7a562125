#pragma once

#include <string>

#include "framework/ads/AdEvent.h"
#include "framework/ads/AdEventListener.h"
#include "framework/ads/BannerPosition.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::Advertising {

// The one contract through which the game shows ads: a banner, interstitials and rewarded videos,
// each addressed by its logical placement name (an info id such as "INTERSTITIAL" or
// "REWARDED_VID", whatever the parameter is called), which the implementation resolves to a
// network ad unit for this device; and the ad events with their one-shot or persistent
// listeners. reloadAfterDismiss asks for a new load of the same placement once the shown ad is
// closed.
class IAdvertisingService : public Core::Services::Base::IService {
public:
    virtual bool IsBannerShown() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void SetBannerPosition(BannerPosition bannerPosition) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, bool reloadAfterDismiss) = 0;
    virtual void PrepareInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialLoaded(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialLoading(const std::string& adUnitId) = 0;
    virtual bool CanShowInterstitial(const std::string& adUnitId) = 0;
    virtual void EnableRewardedVideo() = 0;
    virtual void PrepareRewardedVideo(const std::string& adUnitId) = 0;
    virtual void ShowRewardedVideo(const std::string& adUnitId, bool reloadAfterDismiss) = 0;
    virtual bool IsRewardedVideoLoaded(const std::string& infoId) = 0;
    virtual bool IsRewardedVideoLoading(const std::string& infoId) = 0;
    virtual bool CanShowRewardedVideo(const std::string& infoId) = 0;
    // Drops every listener, the game's own included.
    virtual void ResetListeners() = 0;
    // singleFire: called by the next dispatch of the event only.
    virtual void AddListener(AdEvent eventType, const AdEventListener& callback, bool singleFire) = 0;
    // Persistent listeners only.
    virtual void RemoveListener(AdEvent eventType, const AdEventListener& callback) = 0;
};

}  // namespace Corvane::Framework::Services::Advertising
