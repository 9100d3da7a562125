/*
 * Turns the application's banner, interstitial and rewarded video calls into calls on the
 * mediation SDK, and the SDK's notifications into listener events and analytics. Awake must run
 * before Start, because it connects the notifications that set _sdkReady; until then calls are
 * queued, to be replayed in order. Callers name a placement by info id and the SDK names it by ad
 * unit id, so each direction has its own lookup, and the loaded and loading maps are keyed by info
 * id. Banner commands pass through a second queue of their own.
 */
#include "framework/mediation/MediationAdService.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Coroutine.h"
#include "framework/ads/AdsConsts.h"
#include "framework/ads/AdsContext.h"
#include "framework/ads/Networks/AdColonyAndroid.h"
#include "framework/ads/Networks/AdmobAndroid.h"
#include "framework/ads/Networks/AppLovinAndroid.h"
#include "framework/ads/Networks/ChartboostAndroid.h"
#include "framework/ads/Networks/EngineAdsAndroid.h"
#include "framework/ads/Networks/FacebookAndroid.h"
#include "framework/ads/Networks/FyberAndroid.h"
#include "framework/ads/Networks/InMobiAndroid.h"
#include "framework/ads/Networks/IronSourceAndroid.h"
#include "framework/ads/Networks/MissingRequiredArgumentException.h"
#include "framework/ads/Networks/SmaatoAndroid.h"
#include "framework/ads/Networks/VungleAndroid.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/mediation/Sdk/MediationSdkPlatform.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

constexpr const char* kDisabled =
    "SDK cannot be USED because of an internal ERROR. Please check error logs and fix it.";

// Both parameters are taken by value, so they live in the coroutine's frame and outlast the
// caller's temporaries during the wait.
Engine::Coroutine DelayScaled(float seconds, std::function<void()> action) {
    co_await Engine::WaitForSeconds{seconds};
    action();
}

}  // namespace

// Stores the settings and the placements; the SDK is neither subscribed to nor initialised here. A
// null sdk selects the platform's current one, while a given one is used in its place.
MediationAdService::MediationAdService(const std::vector<AdUnitInfo>& adUnitIds,
                                       std::string defaultBannerInfoId, bool usingRewardedVideo,
                                       std::optional<InfoIdList> interstitialsToPreload,
                                       std::optional<InfoIdList> rewardedVideosToPreload, bool testMode,
                                       std::optional<std::vector<AdUnitInfo>> customTestIdList,
                                       bool hideBannerWhenInterstitialShown,
                                       std::shared_ptr<Mediation::IMediationSdk> sdk)
    : AbstractService(nullptr, {}),
      _sdk(sdk ? std::move(sdk) : Mediation::MediationSdkPlatform::Current()),
      _adUnitIdStore(adUnitIds, testMode) {
    // The engine's stack traces of plain log lines are a switch of the phone's engine; this one
    // writes none, so there is nothing to switch off.
    _activeBannerType = std::move(defaultBannerInfoId);
    // Without a list the member stays as the class initialises it.
    if (interstitialsToPreload) {
        _interstitialsToPreload = std::move(interstitialsToPreload);
    }
    if (rewardedVideosToPreload) {
        _rewardedVideosToPreload = std::move(rewardedVideosToPreload);
    }
    _rewardedVideosEnabled = usingRewardedVideo;
    // The custom ids count in test mode alone; otherwise the list is dropped without a message.
    if (customTestIdList && testMode) {
        _adUnitIdStore.SetCustomTestModeIdList(*customTestIdList);
    }
    HideBannerWhenInterstitialShown(hideBannerWhenInterstitialShown);
    // Kept as a member so that UnsubscribeFromListeners can pass the very callback that
    // SubscribeToListeners added. It captures this, so it has to be removed before the object is
    // gone.
    _consentChanged = [this](Compliance::IComplianceService& sender,
                             const Compliance::ComplianceEventArgs& args) {
        OnConsentStatusChanged(sender, args);
    };
}

// Clearing the flag first stops the delayed actions of AfterOneSecond, whose coroutine can outlive
// this object and looks at the flag before it acts.
MediationAdService::~MediationAdService() {
    *_alive = false;
    // Whoever tears the service down without Destroy must not leave the SDK and the compliance
    // service with handlers of an object that is gone.
    UnsubscribeFromListeners();
}

// Listener registry.

AdListenerRegistry& MediationAdService::Registry() {
    // Created at first use, so a listener can be added before Awake has run.
    if (!_listeners) {
        _listeners = std::make_unique<AdListenerRegistry>(true, &logger());
    }
    return *_listeners;
}

const AdListenerRegistry& MediationAdService::Listeners() {
    return Registry();
}

void MediationAdService::ResetListeners() {
    Registry().Reset();
}

void MediationAdService::AddListener(AdEvent eventType, const AdEventListener& callback, bool singleFire) {
    Registry().Add(eventType, callback, singleFire);
}

void MediationAdService::RemoveListener(AdEvent eventType, const AdEventListener& callback) {
    Registry().Remove(eventType, callback);
}

void MediationAdService::FireListeners(AdEvent eventType, std::shared_ptr<const AdEventData> data) {
    Registry().Fire(eventType, data);
}

// The plain payload of events that carry nothing but the placement. It is shared and const, so one
// listener cannot change what the next one reads.
std::shared_ptr<const AdEventData> MediationAdService::Record(const AdUnitInfoPtr& unit) const {
    return std::make_shared<const AdEventData>(unit, std::string(), AdEventData::NetworkDataMap{});
}

// Lifecycle.

void MediationAdService::Awake() {
    // Both queues and the four state maps start empty, so a call that was queued before Awake is
    // discarded and not replayed.
    _bannerCommandQueue.clear();
    _lateCommandQueue.clear();
    _interstitialLoaded.clear();
    _interstitialLoading.clear();
    _rewardedVideoLoaded.clear();
    _rewardedVideoLoading.clear();
    SubscribeToListeners();
    ResetListeners();
    logger().Debug("Mediation ad adapter is awake.");
}

void MediationAdService::SubscribeToListeners() {
    _complianceService->AddOnGDPRConsentChanged(_consentChanged);
    _complianceService->AddOnCCPAConsentChanged(_consentChanged);
    Mediation::SdkNotifications& n = _sdk->Notifications();
    // Adds a handler and stores a closure that removes it again by the returned id. The closure
    // holds a reference to the event, so the event must still exist when UnsubscribeFromListeners
    // runs. The parameters are generic because the events differ in signature: an id alone, an id
    // and a height, an id and an error text, and so on.
    auto add = [this](auto& event, auto handler) {
        const Base::HandlerId id = event.Add(std::move(handler));
        _sdkUnsubscribers.push_back([&event, id] { (void)event.Remove(id); });
    };
    using Text = const std::string&;
    add(n.SdkInitialized, [this](Text id) { OnSdkInitialized(id); });
    add(n.BannerLoaded, [this](Text id, float height) { BannerReady(id, height); });
    add(n.BannerFailed, [this](Text id, Text error) { BannerFailed(id, error); });
    add(n.BannerCollapsed, [this](Text id) { BannerCollapsed(id); });
    add(n.BannerClicked, [this](Text id) { BannerClicked(id); });
    // An expanded banner counts as a click: it shares the click handler, so it is tracked and
    // reported to listeners as one.
    add(n.BannerExpanded, [this](Text id) { BannerClicked(id); });
    add(n.InterstitialLoaded, [this](Text id) { InterstitialReady(id); });
    add(n.InterstitialDismissed, [this](Text id) { InterstitialDismissed(id); });
    add(n.InterstitialFailed, [this](Text id, Text error) { InterstitialFailed(id, error); });
    add(n.InterstitialShown, [this](Text id) { InterstitialShown(id); });
    add(n.InterstitialExpired, [this](Text id) { InterstitialExpired(id); });
    add(n.InterstitialClicked, [this](Text id) { InterstitialClicked(id); });
    add(n.RewardedVideoFailedToPlay, [this](Text id, Text error) { OnRewardedVideoFailedToPlay(id, error); });
    add(n.RewardedVideoFailed, [this](Text id, Text error) { OnRewardedVideoFailed(id, error); });
    add(n.RewardedVideoLoaded, [this](Text id) { OnRewardedVideoReady(id); });
    add(n.RewardedVideoClosed, [this](Text id) { OnRewardedVideoClosed(id); });
    add(n.RewardedVideoShown, [this](Text id) { OnRewardedVideoShown(id); });
    add(n.RewardedVideoReceivedReward,
        [this](Text id, Text label, float amount) { OnRewardedVideoReceivedReward(id, label, amount); });
    add(n.RewardedVideoExpired, [this](Text id) { OnRewardedExpired(id); });
}

void MediationAdService::UnsubscribeFromListeners() {
    // A non-empty list shows that SubscribeToListeners has run, so the consent handlers are
    // removed only after they were added. Because the list is cleared at the end, a second call
    // does nothing, as when the destructor follows Destroy.
    if (_complianceService && !_sdkUnsubscribers.empty()) {
        _complianceService->RemoveOnGDPRConsentChanged(_consentChanged);
        _complianceService->RemoveOnCCPAConsentChanged(_consentChanged);
    }
    for (const std::function<void()>& unsubscribe : _sdkUnsubscribers) {
        unsubscribe();
    }
    _sdkUnsubscribers.clear();
}

void MediationAdService::Destroy() {
    UnsubscribeFromListeners();
}

void MediationAdService::Start() {
    _adUtility.emplace(_analyticsService.Get());
    LoadMediationPlugins();
}

// Checked before the fetcher is created, since the networks' ids and keys are read from this
// context.
void MediationAdService::CheckContext() {
    if (!Core::Context::Context::GetInstance().HasContext(AdsConsts::Context::Name)) {
        throw std::runtime_error(
            "AdsContext context is NOT initialized. Ad Framework cannot work properly. Please be sure you "
            "initialize required ad network in AdContext.Builder.");
    }
}

void MediationAdService::LoadMediationPlugins() {
    const InfoIdList bannerIds = _adUnitIdStore.GetAllAdUnitIds(AdType::Banner);
    const InfoIdList interstitialIds = _adUnitIdStore.GetAllAdUnitIds(AdType::Interstitial);
    const InfoIdList rewardedIds = _adUnitIdStore.GetAllAdUnitIds(AdType::RewardedVideo);
    // The SDK is initialised with a single ad unit id: the first banner, else the first
    // interstitial, else the first rewarded video. With no banners and the interstitials "a" and
    // "b" it is "a"; with no placements at all it is an empty text.
    const std::string adUnitId = !bannerIds.empty()         ? bannerIds.front()
                                 : !interstitialIds.empty() ? interstitialIds.front()
                                 : !rewardedIds.empty()     ? rewardedIds.front()
                                                            : std::string();
    try {
        CheckContext();
    } catch (...) {
        // With the flag off, Deferred refuses later calls with a fatal log line instead of
        // queueing them for a start that has failed. The exception still reaches the caller of
        // Start.
        _sdkEnabled = false;
        throw;
    }

    const AdsContext::Fetcher fetcher = AdsContext::Fetcher::Create(Core::Context::Context::GetInstance());
    std::vector<std::shared_ptr<const MediatedNetwork>> networks;
    // The networks are added one by one, so a missing argument ends the list at that point. If the
    // seventh step throws, the six networks pushed before it stay and the seventh to the eleventh
    // are left out. Any other exception type leaves this method before the SDK is initialised.
    try {
        networks.push_back(std::make_shared<AppLovinAndroid>());
        networks.push_back(std::make_shared<AdmobAndroid>());
        networks.push_back(std::make_shared<ChartboostAndroid>(fetcher.GetChartboostAppId(),
                                                               fetcher.GetChartboostAppSignature()));
        networks.push_back(std::make_shared<FacebookAndroid>(fetcher.GetFacebookPlacementIds()));
        networks.push_back(std::make_shared<IronSourceAndroid>(fetcher.GetIronSourceApplicationKey()));
        networks.push_back(std::make_shared<AdColonyAndroid>(fetcher.GetAdColonyAppId(),
                                                             fetcher.GetAdColonyAllZoneIds(), std::nullopt));
        networks.push_back(std::make_shared<VungleAndroid>(fetcher.GetVungleAppId()));
        networks.push_back(std::make_shared<EngineAdsAndroid>(fetcher.GetEngineAdsGameId()));
        networks.push_back(std::make_shared<FyberAndroid>(fetcher.GetFyberAppId()));
        networks.push_back(std::make_shared<SmaatoAndroid>(fetcher.GetSmaatoPublisherId()));
        networks.push_back(std::make_shared<InMobiAndroid>(fetcher.GetInMobiAccountId()));
    } catch (const MissingRequiredArgumentException& e) {
        logger().Error("A mediated network cannot be configured; the SDK starts with the networks before it.",
                       e);
    }

    _sdk->DisableViewabilityMeasurement();
    Mediation::SdkConfiguration configuration;
    configuration.adUnitId = adUnitId;
    configuration.mediatedNetworks = std::move(networks);
    configuration.logLevel = _sdk->LogLevel();
    _sdk->InitializeSdk(configuration);

    // The plugins of a format are loaded only when it has at least one placement, so the SDK is
    // not handed an empty list.
    if (!bannerIds.empty()) {
        _sdk->LoadBannerPluginsForAdUnits(bannerIds);
        logger().Debug("Loading Banner Plugins with {0} ad unit id.", bannerIds.size());
    }
    if (!interstitialIds.empty()) {
        _sdk->LoadInterstitialPluginsForAdUnits(interstitialIds);
        logger().Debug("Loading Interstitial Plugins with {0} ad unit id.", interstitialIds.size());
    }
    if (!rewardedIds.empty()) {
        _sdk->LoadRewardedVideoPluginsForAdUnits(rewardedIds);
        logger().Debug("Loading Rewarded Video Plugins with {0} ad unit id.", rewardedIds.size());
    }
    logger().Debug("Mediation plugins are loaded.");
}

// Readiness and the call queue.

void MediationAdService::OnSdkInitialized(const std::string& /*adUnitId*/) {
    logger().Debug("Mediation SDK is initialized.");
    // Consent goes to the SDK before the start-up is finished, because the next step sends the
    // first ad requests: the preloads and the queued calls.
    NotifyConsentStatusChange();
    FinishSdkInitialization();
}

void MediationAdService::FinishSdkInitialization() {
    // Set before everything else here: the preloads below, and any call a listener makes from the
    // Initialized event, pass through Deferred and would otherwise be put back into the queue.
    _sdkReady = true;
    logger().Debug("Mediation ad adapter is initialized.");
    FireListeners(AdEvent::Initialized, std::make_shared<const AdEventData>());
    if (_interstitialsToPreload) {
        for (const std::string& infoId : *_interstitialsToPreload) {
            PrepareInterstitial(infoId);
        }
    }
    if (_rewardedVideosEnabled) {
        // Has to precede the preloads, because PrepareRewardedVideo reports a failure to the
        // listeners as long as rewarded videos are not initialised.
        EnableRewardedVideo();
        if (_rewardedVideosToPreload) {
            for (const std::string& infoId : *_rewardedVideosToPreload) {
                PrepareRewardedVideo(infoId);
            }
        }
    }
    // Queued calls come after the preloads. A queued PrepareInterstitial for a placement that is
    // being preloaded finds its loading flag set and sends no second request.
    if (!_lateCommandQueue.empty()) {
        logger().Debug("Flushing Queue for API calls.");
        // The count is taken before the loop, so one pass runs at most the calls present at its
        // start: with three queued calls, at most three. The emptiness test covers an action that
        // clears the queue itself.
        const std::size_t n = _lateCommandQueue.size();
        for (std::size_t i = 0; i < n && !_lateCommandQueue.empty(); ++i) {
            // The entry leaves the queue before it runs, so an action that changes the queue does
            // not disturb the one being executed.
            Action action = std::move(_lateCommandQueue.front());
            _lateCommandQueue.pop_front();
            action();
        }
    }
}

// Tells a public method whether to stop: true means the call was queued or refused, false means
// the SDK is ready and the method goes on. The replay calls the same method again, which then gets
// past this test because _sdkReady is set. It must own copies of its arguments, since the caller's
// references are gone by then; the callers here capture them by value.
bool MediationAdService::Deferred(const char* operation, Action replay) {
    if (_sdkReady) {
        return false;
    }
    if (_sdkEnabled) {
        logger().Debug(std::string("SDK is not ready. ") + operation + "() Putting into queue.");
        _lateCommandQueue.push_back(std::move(replay));
    } else {
        logger().Fatal(kDisabled);
    }
    return true;
}

// Consent.

void MediationAdService::OnConsentStatusChanged(Compliance::IComplianceService& /*sender*/,
                                                const Compliance::ComplianceEventArgs& /*args*/) {
    // Nothing is lost by returning early: OnSdkInitialized reads the current status itself once
    // the SDK is up.
    if (!_sdk->IsSdkInitialized()) {
        return;
    }
    NotifyConsentStatusChange();
    if (!_sdkReady) {
        FinishSdkInitialization();
    }
}

void MediationAdService::NotifyConsentStatusChange() {
    if (!_sdk->IsSdkInitialized()) {
        logger().Debug("Consent status change will be applied after the SDK is initialized.");
        return;
    }
    logger().Debug("Notification Consent Status Change action executing...");
    // Read afresh from the service and not taken from event arguments, so that one method serves
    // both the start-up and the consent events.
    const Compliance::ConsentStatus status = _complianceService->GetGDPRConsentStatus();
    logger().Debug("GDPR consent status: {0}", status);
    // Accept alone grants consent. NoResponse and Deny both revoke it, so a player who has not
    // answered yet is treated like one who refused.
    if (status == Compliance::ConsentStatus::Accept) {
        _sdk->GrantConsent();
    } else {
        _sdk->RevokeConsent();
    }
}

// Placement resolution and state.

AdUnitInfoPtr MediationAdService::GetAdUnitInfo(const std::string& infoId) {
    // This lookup serves ids that come from callers. An unknown id is logged and gives null, upon
    // which the public methods drop the call or answer false.
    bool found = false;
    AdUnitInfoPtr unit = _adUnitIdStore.GetAdUnitInfo(infoId, found);
    if (!found) {
        logger().Warn("This Info Id ({0}) is not registered to AdUnitIDStore. Please check your code!",
                      infoId);
        return nullptr;
    }
    return unit;
}

// The reverse lookup, for ids that come from the SDK. A handler that gets null returns without
// changing any state or telling the listeners, and unlike GetAdUnitInfo this logs no warning.
AdUnitInfoPtr MediationAdService::UnitOfNotification(const std::string& adUnitId) {
    return _adUnitIdStore.GetAdUnitInfoByAdUnitId(adUnitId);
}

// Uses find so that a mere query adds no entry to the map; a placement that was never requested
// reads as false.
bool MediationAdService::Read(const std::unordered_map<std::string, bool>& map, const std::string& key) {
    auto it = map.find(key);
    return it != map.end() && it->second;
}

// Gives the unit's own info id, which is the key of the state maps. An unknown id comes back
// unchanged, after the lookup has logged its warning.
std::string MediationAdService::GetAbsoluteInfoId(const std::string& infoId) {
    AdUnitInfoPtr unit = GetAdUnitInfo(infoId);
    return unit ? unit->InfoId() : infoId;
}

void MediationAdService::SetExtraAnalyticParameters(AdUtility::Parameters parameters) {
    if (!_adUtility) {
        _adUtility.emplace(_analyticsService.Get());
    }
    _adUtility->SetExtraAnalyticParameters(std::move(parameters));
}

// Analytics events carry the placement's info id, not the SDK's ad unit id. Before _adUtility
// exists the event is dropped.
void MediationAdService::Track(const char* type, const std::string& infoId) {
    if (_adUtility) {
        _adUtility->TrackAdEvent(type, infoId);
    }
}

void MediationAdService::AfterOneSecond(Action action) {
    // The coroutine runs outside this object's lifetime, and the actions given to it capture this.
    // The weak pointer does not keep the flag alive: the action runs only if the flag still exists
    // and is still true.
    std::weak_ptr<bool> alive = _alive;
    (void)Core::Scene::SceneAttachment::AttachCoroutine(
        DelayScaled(1.0f, [alive, action = std::move(action)] {
            if (auto live = alive.lock(); live && *live) {
                action();
            }
        }));
}

// Banner.

bool MediationAdService::IsBannerShown() {
    // Asks the SDK what is on screen; _bannerVisible, by contrast, records what the application
    // wants.
    AdUnitInfoPtr unit = GetAdUnitInfo(_activeBannerType);
    return unit && _sdk->IsBannerShown(unit->AdUnitId());
}

void MediationAdService::ShowBanner() {
    if (Deferred("ShowBanner", [this] { ShowBanner(); })) {
        return;
    }
    if (!_adsEnabled) {
        return;
    }
    // Without a banner a request goes in ahead of the show. The first ShowBanner therefore queues
    // two commands, request and show; a later one queues the show alone until
    // DestroyMediationBanner clears _bannerExists.
    if (!_bannerExists) {
        _bannerCommandQueue.push_back([this] { RequestMediationBanner(); });
    }
    _bannerCommandQueue.push_back([this] { ShowMediationBanner(); });
    DequeueBannerOperation();
}

void MediationAdService::HideBanner() {
    if (Deferred("HideBanner", [this] { HideBanner(); })) {
        return;
    }
    _bannerCommandQueue.push_back([this] { HideMediationBanner(); });
    DequeueBannerOperation();
}

void MediationAdService::DestroyBanner() {
    if (Deferred("DestroyBanner", [this] { DestroyBanner(); })) {
        return;
    }
    // The hide goes first because it clears _bannerVisible, so a load notification that still
    // arrives is not counted as an impression.
    _bannerCommandQueue.push_back([this] { HideMediationBanner(); });
    _bannerCommandQueue.push_back([this] { DestroyMediationBanner(); });
    DequeueBannerOperation();
}

void MediationAdService::SetBannerPosition(BannerPosition bannerPosition) {
    const auto number = static_cast<std::int32_t>(bannerPosition);
    // Numbers from 0 to 6 are kept and others become TopLeft: 6 stays, 7 or -1 does not. The range
    // matters because RequestMediationBanner casts the value straight to the SDK's own enum. A new
    // position applies to the next request and does not move a banner that already exists.
    _bannerPosition = number >= 0 && number <= 6 ? bannerPosition : BannerPosition::TopLeft;
}

void MediationAdService::DequeueBannerOperation() {
    while (!_bannerCommandQueue.empty() && !_bannerLock) {
        // The command is taken out before it runs. If it leads back into this method, the nested
        // call goes on with the next command and does not run this one twice.
        Action command = std::move(_bannerCommandQueue.front());
        _bannerCommandQueue.pop_front();
        command();
    }
}

void MediationAdService::RequestMediationBanner() {
    if (_activeBannerType.empty()) {
        logger().Fatal("A banner was requested without a banner type. Set ActiveBannerType first.");
        return;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(_activeBannerType);
    if (!unit) {
        return;
    }
    // ShowBanner tests this flag when it queues a request, and this test is made when the request
    // runs. A second request queued in between ends here and creates no second banner.
    if (_bannerExists) {
        logger().Warn("Trying to create a banner when one already exists! Ignoring request...");
        return;
    }
    _sdk->RequestBanner(unit->AdUnitId(), static_cast<Mediation::SdkBannerPosition>(_bannerPosition), 320.0f,
                        50.0f, std::string(), std::string());
    // Records that a request was sent, not that an ad has loaded, so a further ShowBanner during
    // the load does not request again.
    _bannerExists = true;
}

void MediationAdService::ShowMediationBanner() {
    if (AdUnitInfoPtr unit = GetAdUnitInfo(_activeBannerType)) {
        // The wish is stored before the SDK is called, so a load notification that arrives during
        // the call already finds it. BannerReady decides by it whether the banner may stay.
        _bannerVisible = true;
        _sdk->ShowBanner(unit->AdUnitId(), true);
    }
}

void MediationAdService::HideMediationBanner() {
    if (AdUnitInfoPtr unit = GetAdUnitInfo(_activeBannerType)) {
        _bannerVisible = false;
        _sdk->ShowBanner(unit->AdUnitId(), false);
        // A hide asked for by the application while an interstitial is open cancels the automatic
        // return of the banner. The interstitial code relies on this reset and sets the flag again
        // after its own HideBanner.
        _bannerHiddenForInterstitial = false;
    }
}

void MediationAdService::DestroyMediationBanner() {
    if (AdUnitInfoPtr unit = GetAdUnitInfo(_activeBannerType)) {
        _sdk->DestroyBanner(unit->AdUnitId());
        _bannerExists = false;
    }
}

void MediationAdService::BannerReady(const std::string& adUnitId, float height) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    // Raised for every load of a known placement, also when the banner is about to be hidden again
    // below.
    FireListeners(AdEvent::BannerShown,
                  std::make_shared<const AdBannerShownEventData>(
                      unit, std::string(), AdEventData::NetworkDataMap{}, 0.0f, height));
    // Pending commands run before the visibility test, because a queued show or hide changes
    // _bannerVisible.
    _bannerLock = false;
    DequeueBannerOperation();
    // An impression is counted only for a banner that is wanted on screen. A banner that loads
    // after HideBanner is hidden once more instead.
    if (_bannerVisible) {
        Track("impression", unit->InfoId());
    } else {
        logger().Warn(
            "Banner tried to be loaded. Banner wanted to be remain hidden by the developer. So gonna hide "
            "again.");
        HideBanner();
    }
}

void MediationAdService::BannerFailed(const std::string& adUnitId, const std::string& error) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    logger().Warn("Banner failed to load!");
    FireListeners(AdEvent::BannerFailed, std::make_shared<const AdErrorEventData>(
                                             unit, std::string(), AdEventData::NetworkDataMap{}, error));
    _bannerLock = false;
    DequeueBannerOperation();
}

void MediationAdService::BannerCollapsed(const std::string& adUnitId) {
    if (AdUnitInfoPtr unit = UnitOfNotification(adUnitId)) {
        FireListeners(AdEvent::BannerDismissed, Record(unit));
    }
}

void MediationAdService::BannerClicked(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    Track("click", unit->InfoId());
    logger().Debug("Banner clicked for unit id: '{0}'", unit->InfoId());
    FireListeners(AdEvent::BannerClicked, Record(unit));
}

// Interstitial.

void MediationAdService::PrepareInterstitial(const std::string& adUnitId) {
    if (Deferred("PrepareInterstitial", [this, adUnitId] { PrepareInterstitial(adUnitId); })) {
        return;
    }
    // Despite the parameter's name this is looked up as an info id; the SDK's id is taken from the
    // unit found.
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    // One load at a time per placement. InterstitialReady and InterstitialFailed clear the flag,
    // so a placement whose load is over can be requested again.
    if (Read(_interstitialLoading, key)) {
        logger().Debug("Already loading interstitial for type: {0}, skipping prepare request...", key);
        return;
    }
    logger().Debug("Loading interstitial: {0}", key);
    _sdk->RequestInterstitialAd(unit->AdUnitId(), std::string(), std::string());
    _interstitialLoading[key] = true;
}

bool MediationAdService::IsInterstitialLoaded(const std::string& adUnitId) {
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    // For an unknown id the raw text serves as the key. The state maps are written under the info
    // ids of known units, so the answer is then false and not an error.
    return Read(_interstitialLoaded, unit ? unit->InfoId() : adUnitId);
}

bool MediationAdService::IsInterstitialLoading(const std::string& adUnitId) {
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    return Read(_interstitialLoading, unit ? unit->InfoId() : adUnitId);
}

bool MediationAdService::CanShowInterstitial(const std::string& adUnitId) {
    // The switch is tested first, so with ads turned off no lookup is made and an unknown id logs
    // no warning.
    return _adsEnabled && IsInterstitialLoaded(adUnitId);
}

void MediationAdService::ShowInterstitial(const std::string& adUnitId, bool reloadAfterDismiss) {
    if (Deferred("ShowInterstitial",
                 [this, adUnitId, reloadAfterDismiss] { ShowInterstitial(adUnitId, reloadAfterDismiss); })) {
        return;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    const bool loaded = Read(_interstitialLoaded, key);
    // Three outcomes: loaded with ads on shows the ad; not loaded starts a load, whether ads are
    // on or off; loaded with ads off does nothing.
    if (_adsEnabled && loaded) {
        logger().Debug("Showing interstitial of type: {0}", key);
        // Stays set until InterstitialDismissed, so that HideBannerWhenInterstitialShown can still
        // act on an ad that is already open.
        _isInterstitialShown = true;
        // If no banner is on screen the flag below stays as it is, and this show gives the
        // dismissal no reason to bring one up.
        if (_hideBannerWhenInterstitialShown && IsBannerShown()) {
            HideBanner();
            // Must follow HideBanner, whose command clears this flag. Set the other way round, the
            // mark would be lost and InterstitialDismissed would not restore the banner.
            _bannerHiddenForInterstitial = true;
        }
        _sdk->ShowInterstitialAd(unit->AdUnitId());
        // One flag serves all interstitial placements and describes the latest show.
        _loadInterstitialOnDismissed = reloadAfterDismiss;
    } else if (!loaded) {
        logger().Warn(
            "Can't show interstitial of type {0} as it hasn't been loaded yet, retrying the load...", key);
        // This path starts a load and shows nothing, and reloadAfterDismiss is not remembered. The
        // caller has to ask again once InterstitialLoaded is fired.
        PrepareInterstitial(key);
    }
}

void MediationAdService::ResetInterstitial(const std::string& infoId) {
    if (Deferred("ResetInterstitial", [this, infoId] { ResetInterstitial(infoId); })) {
        return;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(infoId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    // A load in progress is left alone; its result will set both flags.
    if (Read(_interstitialLoading, key)) {
        return;
    }
    _interstitialLoaded[key] = false;
    // If the latest show asked for a reload that is still owed, it is requested here and the wish
    // is used up, so a later dismissal does not request it again.
    if (_loadInterstitialOnDismissed) {
        PrepareInterstitial(key);
        _loadInterstitialOnDismissed = false;
    }
}

void MediationAdService::HideBannerWhenInterstitialShown(bool value) {
    _hideBannerWhenInterstitialShown = value;
    // Turning the option on also affects an interstitial that is already open. Turning it off does
    // not bring the banner back by itself; a banner already marked as hidden returns at the
    // dismissal.
    if (value && _isInterstitialShown) {
        HideBanner();
        _bannerHiddenForInterstitial = true;
    }
}

void MediationAdService::InterstitialReady(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    logger().Debug("Interstitial of type '{0}' loaded and ready!", key);
    // Both flags change before the event is fired, so a listener can call ShowInterstitial from
    // inside it and find the ad loaded.
    _interstitialLoaded[key] = true;
    _interstitialLoading[key] = false;
    FireListeners(AdEvent::InterstitialLoaded, Record(unit));
}

void MediationAdService::InterstitialFailed(const std::string& adUnitId, const std::string& error) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    logger().Warn("Failed to load interstitial of type: {0} error: {1}", key, error);
    // Nothing retries by itself after a failure. With the loading flag cleared first, a listener
    // can call PrepareInterstitial from the event and have it accepted.
    _interstitialLoaded[key] = false;
    _interstitialLoading[key] = false;
    FireListeners(
        AdEvent::InterstitialFailed,
        std::make_shared<const AdErrorEventData>(unit, std::string(), AdEventData::NetworkDataMap{}, error));
}

void MediationAdService::InterstitialShown(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    // Counted on the SDK's notification and not in ShowInterstitial, so a show that never reaches
    // the screen is not an impression.
    Track("impression", unit->InfoId());
    FireListeners(AdEvent::InterstitialShown, Record(unit));
}

void MediationAdService::InterstitialClicked(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    Track("click", unit->InfoId());
    logger().Debug("Interstitial of type {0} clicked!", unit->InfoId());
    FireListeners(AdEvent::InterstitialClicked, Record(unit));
}

void MediationAdService::InterstitialExpired(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string key = unit->InfoId();
    logger().Warn("Interstitial of type: {0} expired!", key);
    // An expired ad is replaced at once, whatever the reload wish says. The loaded flag falls
    // before the new request, and the listeners are told last, when the replacement has already
    // been asked for.
    _interstitialLoaded[key] = false;
    PrepareInterstitial(key);
    FireListeners(AdEvent::InterstitialExpired, Record(unit));
}

void MediationAdService::InterstitialDismissed(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string key = unit->InfoId();
    _isInterstitialShown = false;
    if (_bannerHiddenForInterstitial) {
        // Cleared before the delayed call, so one dismissal restores the banner once. ShowBanner
        // makes its own checks when it runs, so if ads are turned off during that second the
        // banner stays away.
        _bannerHiddenForInterstitial = false;
        AfterOneSecond([this] { ShowBanner(); });
    }
    logger().Debug("Interstitial of type {0} dismissed!", key);
    _interstitialLoaded[key] = false;
    // The wish holds for one show. After ShowInterstitial("x", true) the dismissal requests "x"
    // and clears the flag; if the next show passes false, its dismissal requests nothing.
    if (_loadInterstitialOnDismissed) {
        PrepareInterstitial(key);
        _loadInterstitialOnDismissed = false;
    }
    FireListeners(AdEvent::InterstitialDismissed, Record(unit));
}

// Rewarded video.

void MediationAdService::RewardedOff(const AdUnitInfoPtr& unit) {
    logger().Warn("Can't perform rewarded operations when rewarded videos aren't initialized!");
    // Borrows the handler of SDK failures, so the caller's listeners get RewardedFailed as for a
    // failed load. That handler looks up by ad unit id, which is why the unit's AdUnitId is passed
    // and not its info id.
    OnRewardedVideoFailed(unit->AdUnitId(), std::string());
}

void MediationAdService::EnableRewardedVideo() {
    // Sends nothing to the SDK: enabling is a local flag that preparing, showing and
    // CanShowRewardedVideo test. Calling it again is harmless.
    if (_rewardedVideosInitialized) {
        logger().Debug("Rewarded videos already enabled!");
        return;
    }
    logger().Debug("Rewarded videos enabled!");
    _rewardedVideosInitialized = true;
}

void MediationAdService::PrepareRewardedVideo(const std::string& adUnitId) {
    if (Deferred("PrepareRewardedVideo", [this, adUnitId] { PrepareRewardedVideo(adUnitId); })) {
        return;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    if (!unit) {
        return;
    }
    if (!_rewardedVideosInitialized) {
        RewardedOff(unit);
        return;
    }
    const std::string& key = unit->InfoId();
    // The loading flag is cleared when the SDK reports the video loaded, failed or failed to play;
    // until then further requests for this placement are skipped.
    if (Read(_rewardedVideoLoading, key)) {
        logger().Debug("Already loading rewarded video for ad unit: {0}! Skipping prepare request...", key);
        return;
    }
    logger().Debug("Preparing rewarded video: '{0}'!", key);
    _sdk->RequestRewardedVideo(unit->AdUnitId(), nullptr, std::string(), std::string(),
                               Mediation::IMediationSdk::NoLocation, Mediation::IMediationSdk::NoLocation,
                               std::nullopt);
    _rewardedVideoLoading[key] = true;
}

bool MediationAdService::IsRewardedVideoLoaded(const std::string& infoId) {
    AdUnitInfoPtr unit = GetAdUnitInfo(infoId);
    return Read(_rewardedVideoLoaded, unit ? unit->InfoId() : infoId);
}

bool MediationAdService::IsRewardedVideoLoading(const std::string& infoId) {
    AdUnitInfoPtr unit = GetAdUnitInfo(infoId);
    return Read(_rewardedVideoLoading, unit ? unit->InfoId() : infoId);
}

bool MediationAdService::CanShowRewardedVideo(const std::string& infoId) {
    // Neither this method nor ShowRewardedVideo looks at _adsEnabled, so turning ads off does not
    // withdraw rewarded videos.
    if (!_rewardedVideosInitialized) {
        return false;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(infoId);
    // Asks the SDK directly, whereas IsRewardedVideoLoaded reads the local map.
    return unit && _sdk->HasRewardedVideo(unit->AdUnitId());
}

void MediationAdService::ShowRewardedVideo(const std::string& adUnitId, bool reloadAfterDismiss) {
    if (Deferred("ShowRewardedVideo",
                 [this, adUnitId, reloadAfterDismiss] { ShowRewardedVideo(adUnitId, reloadAfterDismiss); })) {
        return;
    }
    AdUnitInfoPtr unit = GetAdUnitInfo(adUnitId);
    if (!unit) {
        return;
    }
    if (!_rewardedVideosInitialized) {
        RewardedOff(unit);
        return;
    }
    const std::string& key = unit->InfoId();
    // As with interstitials, a video that is not loaded leads to a load and no show. The reload
    // wish is stored only when the video is really shown, so the caller has to pass it again.
    if (Read(_rewardedVideoLoaded, key)) {
        logger().Debug("Showing rewarded video: '{0}'!", key);
        _sdk->ShowRewardedVideo(unit->AdUnitId(), std::nullopt);
        _loadRewardedVideoOnDismissed = reloadAfterDismiss;
    } else {
        logger().Warn("Can't show rewarded of type {0} as it hasn't been loaded yet, retrying the load...",
                      key);
        PrepareRewardedVideo(key);
    }
}

void MediationAdService::OnRewardedVideoReady(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    logger().Debug("Rewarded video for unit id: '{0}' loaded and ready!", key);
    // State first, event second: a listener that calls ShowRewardedVideo from RewardedLoaded gets
    // the video and not another load.
    _rewardedVideoLoaded[key] = true;
    _rewardedVideoLoading[key] = false;
    FireListeners(AdEvent::RewardedLoaded, Record(unit));
}

void MediationAdService::OnRewardedVideoFailed(const std::string& adUnitId, const std::string& /*error*/) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    logger().Debug("Rewarded video for unit id: '{0}' failed!", key);
    // Reached both from the SDK and from RewardedOff. The event carries the placement alone,
    // without the error text.
    _rewardedVideoLoaded[key] = false;
    _rewardedVideoLoading[key] = false;
    FireListeners(AdEvent::RewardedFailed, Record(unit));
}

void MediationAdService::OnRewardedVideoFailedToPlay(const std::string& adUnitId,
                                                     const std::string& /*error*/) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string& key = unit->InfoId();
    Track("failedToPlay", key);
    logger().Warn("Rewarded video for unit id: '{0}' failed to play!", key);
    // With both flags down, the next ShowRewardedVideo takes the loading path and does not try to
    // play this video again.
    _rewardedVideoLoaded[key] = false;
    _rewardedVideoLoading[key] = false;
    FireListeners(AdEvent::RewardedFailedToPlay, Record(unit));
}

void MediationAdService::OnRewardedVideoShown(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    logger().Debug("Rewarded video shown for unit id: '{0}'", unit->InfoId());
    Track("impression", unit->InfoId());
    FireListeners(AdEvent::RewardedShown, Record(unit));
}

void MediationAdService::OnRewardedVideoReceivedReward(const std::string& adUnitId, const std::string& label,
                                                       float amount) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    logger().Debug("Rewarded video for unit id: '{0}' returned a reward!", unit->InfoId());
    // The reward has its own event, apart from RewardedDismissed, so a listener can tell a
    // rewarded view from a video that was merely closed. Label and amount are passed on as the SDK
    // gave them.
    FireListeners(AdEvent::RewardedRewardReceived,
                  std::make_shared<const RewardReceivedEventData>(
                      unit, std::string(), AdEventData::NetworkDataMap{}, label, amount));
}

void MediationAdService::OnRewardedVideoClosed(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string key = unit->InfoId();
    logger().Debug("Rewarded video for unit id: '{0}' closed!", key);
    _rewardedVideoLoaded[key] = false;
    // Listeners hear of the closing before any reload is requested, the reverse of the order in
    // InterstitialDismissed. The reload wish is tested after they return, so a show started by a
    // listener can still change it.
    FireListeners(AdEvent::RewardedDismissed, Record(unit));
    if (_loadRewardedVideoOnDismissed) {
        // The key is captured by value because the locals are gone when the action runs a second
        // later; AfterOneSecond checks that the service itself still exists.
        AfterOneSecond([this, key] {
            PrepareRewardedVideo(key);
            _loadRewardedVideoOnDismissed = false;
        });
    }
}

void MediationAdService::OnRewardedExpired(const std::string& adUnitId) {
    AdUnitInfoPtr unit = UnitOfNotification(adUnitId);
    if (!unit) {
        return;
    }
    const std::string key = unit->InfoId();
    Track("expire", key);
    logger().Debug("Rewarded of type: {0} expired!", key);
    // Replaced without regard to the reload wish, like an expired interstitial. The request goes
    // out before the event, so a listener that also calls PrepareRewardedVideo while that load
    // runs causes no second one.
    _rewardedVideoLoaded[key] = false;
    PrepareRewardedVideo(key);
    FireListeners(AdEvent::RewardedExpired, Record(unit));
}

}  // namespace Corvane::Framework::Services::Advertising
