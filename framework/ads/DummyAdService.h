#pragma once

#include <string>

#include "framework/ads/AdListenerRegistry.h"
#include "framework/ads/IAdvertisingService.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"

namespace Corvane::Framework::Services::Advertising {

// An ad service that shows nothing: every placement is ready at once, and every show or prepare
// answers within the call with the events a successful ad would raise (records none). It can be
// registered in place of the mediation service. Its listeners are kept without the equal-listener
// check: a callback added twice is called twice. Main thread only.
class DummyAdService final : public Core::Services::Base::AbstractService, public IAdvertisingService {
public:
    DummyAdService() = default;

    void Awake() override {}
    // Starts with a fresh listener registry (dropping any listener added before).
    void Start() override;
    void Destroy() override {}

    bool IsBannerShown() override { return true; }
    void ShowBanner() override;
    void HideBanner() override;
    void SetBannerPosition(BannerPosition bannerPosition) override;
    void ShowInterstitial(const std::string& adUnitId, bool reloadAfterDismiss) override;
    void PrepareInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialLoaded(const std::string&) override { return true; }
    bool IsInterstitialLoading(const std::string&) override { return false; }
    bool CanShowInterstitial(const std::string&) override { return true; }
    void EnableRewardedVideo() override;
    void PrepareRewardedVideo(const std::string& adUnitId) override;
    void ShowRewardedVideo(const std::string& adUnitId, bool reloadAfterDismiss) override;
    bool IsRewardedVideoLoaded(const std::string&) override { return true; }
    bool IsRewardedVideoLoading(const std::string&) override { return false; }
    bool CanShowRewardedVideo(const std::string&) override { return true; }
    void ResetListeners() override;
    void AddListener(AdEvent eventType, const AdEventListener& callback, bool singleFire) override;
    void RemoveListener(AdEvent eventType, const AdEventListener& callback) override;

private:
    void Fire(AdEvent eventType);

    Logging::Logger& _logger = Logging::Logger::Factory::Create<DummyAdService>();
    // Empty from construction on, so that a listener added before Start has somewhere to go.
    AdListenerRegistry _listeners{false};
};

}  // namespace Corvane::Framework::Services::Advertising
