#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "framework/ads/AdListenerRegistry.h"
#include "framework/ads/AdUnitIDStore.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/ads/IAdvertisingService.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/mediation/AdUtility.h"
#include "framework/mediation/Sdk/IMediationSdk.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Advertising {

// The ad service over the ad-mediation SDK: starts the SDK from the ads context with the mediated
// networks, queues the calls made before the SDK is ready and replays them once it is, hands the
// player's GDPR consent to the SDK, and runs the banner, interstitials and rewarded videos by
// logical placement (info id), resolved through the ad unit store. Failing to start (no
// "AdsContext") leaves it disabled: calls that need the SDK are dropped with a Fatal line. Main
// thread only; the SDK's notifications arrive on it too.
class MediationAdService final : public Core::Services::Base::AbstractService, public IAdvertisingService {
public:
    using InfoIdList = std::vector<std::string>;

    // sdk: the SDK to drive; null: the platform's (Mediation::MediationSdkPlatform).
    MediationAdService(const std::vector<AdUnitInfo>& adUnitIds, std::string defaultBannerInfoId,
                       bool usingRewardedVideo, std::optional<InfoIdList> interstitialsToPreload,
                       std::optional<InfoIdList> rewardedVideosToPreload, bool testMode,
                       std::optional<std::vector<AdUnitInfo>> customTestIdList,
                       bool hideBannerWhenInterstitialShown,
                       std::shared_ptr<Mediation::IMediationSdk> sdk = nullptr);
    ~MediationAdService() override;

    // IAdvertisingService.
    bool IsBannerShown() override;
    void ShowBanner() override;
    void HideBanner() override;
    void SetBannerPosition(BannerPosition bannerPosition) override;
    void ShowInterstitial(const std::string& adUnitId, bool reloadAfterDismiss) override;
    void PrepareInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialLoaded(const std::string& adUnitId) override;
    bool IsInterstitialLoading(const std::string& adUnitId) override;
    bool CanShowInterstitial(const std::string& adUnitId) override;
    void EnableRewardedVideo() override;
    void PrepareRewardedVideo(const std::string& adUnitId) override;
    void ShowRewardedVideo(const std::string& adUnitId, bool reloadAfterDismiss) override;
    bool IsRewardedVideoLoaded(const std::string& infoId) override;
    bool IsRewardedVideoLoading(const std::string& infoId) override;
    bool CanShowRewardedVideo(const std::string& infoId) override;
    void ResetListeners() override;
    void AddListener(AdEvent eventType, const AdEventListener& callback, bool singleFire) override;
    void RemoveListener(AdEvent eventType, const AdEventListener& callback) override;

    void Awake() override;
    void Start() override;
    void Destroy() override;

    // Outside the interface.
    bool TestMode() const { return _adUnitIdStore.GetTestMode(); }
    void TestMode(bool value) { _adUnitIdStore.SetTestMode(value); }
    void SetCustomTestModeIdList(const std::vector<AdUnitInfo>& list) {
        _adUnitIdStore.SetCustomTestModeIdList(list);
    }
    void RestoreTestModeIdList() { _adUnitIdStore.RestoreTestModeIdList(); }
    // The info id of the unit the store resolves, or the argument itself when none.
    std::string GetAbsoluteInfoId(const std::string& infoId);
    void SetExtraAnalyticParameters(AdUtility::Parameters parameters);
    void DestroyBanner();
    void ResetInterstitial(const std::string& infoId);

    bool RewardedVideosInitialized() const { return _rewardedVideosInitialized; }
    bool AdsEnabled() const { return _adsEnabled; }
    void AdsEnabled(bool value) { _adsEnabled = value; }
    // The info id of the banner placement; empty: none.
    const std::string& ActiveBannerType() const { return _activeBannerType; }
    void ActiveBannerType(std::string value) { _activeBannerType = std::move(value); }
    bool HideBannerWhenInterstitialShown() const { return _hideBannerWhenInterstitialShown; }
    void HideBannerWhenInterstitialShown(bool value);

    // The SDK this service drives.
    Mediation::IMediationSdk& Sdk() const { return *_sdk; }
    // Whether the SDK has reported its initialisation (calls act at once from then on), and
    // whether start-up has not failed.
    bool SdkReady() const { return _sdkReady; }
    bool SdkEnabled() const { return _sdkEnabled; }
    std::size_t QueuedCalls() const { return _lateCommandQueue.size(); }
    const AdListenerRegistry& Listeners();

private:
    using Action = std::function<void()>;

    // Before readiness: queues the replay (or drops the call when disabled) and answers true.
    bool Deferred(const char* operation, Action replay);
    // The unit of a placement for this device; null when it does not resolve. Warns about an info
    // id the store does not know at all.
    AdUnitInfoPtr GetAdUnitInfo(const std::string& infoId);
    AdUnitInfoPtr UnitOfNotification(const std::string& adUnitId);
    AdListenerRegistry& Registry();
    void FireListeners(AdEvent eventType, std::shared_ptr<const AdEventData> data);
    std::shared_ptr<const AdEventData> Record(const AdUnitInfoPtr& unit) const;
    static bool Read(const std::unordered_map<std::string, bool>& map, const std::string& key);
    // The "ad_request" event of a placement (none before Start).
    void Track(const char* type, const std::string& infoId);
    // Runs the action 1 s of scaled time later on the scene hub, unless this service is gone.
    void AfterOneSecond(Action action);

    // Start-up.
    void SubscribeToListeners();
    void UnsubscribeFromListeners();
    void LoadMediationPlugins();
    void CheckContext();
    void OnSdkInitialized(const std::string& adUnitId);
    void FinishSdkInitialization();
    void OnConsentStatusChanged(Compliance::IComplianceService& sender,
                                const Compliance::ComplianceEventArgs& args);
    void NotifyConsentStatusChange();

    // Banner.
    void DequeueBannerOperation();
    void RequestMediationBanner();
    void ShowMediationBanner();
    void HideMediationBanner();
    void DestroyMediationBanner();
    void RewardedOff(const AdUnitInfoPtr& unit);

    // SDK notifications.
    void BannerReady(const std::string& adUnitId, float height);
    void BannerFailed(const std::string& adUnitId, const std::string& error);
    void BannerCollapsed(const std::string& adUnitId);
    void BannerClicked(const std::string& adUnitId);
    void InterstitialReady(const std::string& adUnitId);
    void InterstitialDismissed(const std::string& adUnitId);
    void InterstitialFailed(const std::string& adUnitId, const std::string& error);
    void InterstitialShown(const std::string& adUnitId);
    void InterstitialExpired(const std::string& adUnitId);
    void InterstitialClicked(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlay(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoFailed(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoReady(const std::string& adUnitId);
    void OnRewardedVideoClosed(const std::string& adUnitId);
    void OnRewardedVideoShown(const std::string& adUnitId);
    void OnRewardedVideoReceivedReward(const std::string& adUnitId, const std::string& label, float amount);
    void OnRewardedExpired(const std::string& adUnitId);

    Core::Services::Base::ServiceDependency<Analytics::IAnalyticsService> _analyticsService{this};
    Core::Services::Base::ServiceDependency<Compliance::IComplianceService> _complianceService{this};
    Core::Services::Base::ServiceDependency<Core::Compliance::IQNDLCoreComplianceService>
        _coreComplianceService{this};
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> _persistencyService{this};

    std::shared_ptr<Mediation::IMediationSdk> _sdk;
    AdUnitIDStore _adUnitIdStore;
    std::optional<AdUtility> _adUtility;
    bool _sdkReady = false;
    bool _sdkEnabled = true;
    std::deque<Action> _lateCommandQueue;
    std::optional<InfoIdList> _interstitialsToPreload;
    std::optional<InfoIdList> _rewardedVideosToPreload;
    bool _rewardedVideosEnabled = false;
    bool _rewardedVideosInitialized = false;
    bool _adsEnabled = true;
    std::string _activeBannerType;
    BannerPosition _bannerPosition = BannerPosition::TopCenter;
    bool _bannerVisible = false;
    bool _bannerExists = false;
    bool _bannerLock = false;
    std::deque<Action> _bannerCommandQueue;
    std::unordered_map<std::string, bool> _interstitialLoaded;
    std::unordered_map<std::string, bool> _interstitialLoading;
    std::unordered_map<std::string, bool> _rewardedVideoLoaded;
    std::unordered_map<std::string, bool> _rewardedVideoLoading;
    bool _isInterstitialShown = false;
    bool _hideBannerWhenInterstitialShown = false;
    bool _bannerHiddenForInterstitial = false;
    bool _loadInterstitialOnDismissed = false;
    bool _loadRewardedVideoOnDismissed = false;
    std::unique_ptr<AdListenerRegistry> _listeners;

    Compliance::IComplianceService::ComplianceEventHandler _consentChanged;
    std::vector<std::function<void()>> _sdkUnsubscribers;
    // Lets the delayed actions notice that the service is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Corvane::Framework::Services::Advertising
