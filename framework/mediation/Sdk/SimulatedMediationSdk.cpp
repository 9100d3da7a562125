/*
 * Plays the part of an ad SDK from scripts and a clock of its own. Requests and driver calls
 * change the state of an ad unit and post notifications; full-screen units go from Idle through
 * Loading, Loaded and Showing back to Idle, while banners stay at Loaded. Tick drives it all: it
 * moves the clock, lets Advance end whatever is due, delivers the posted notifications and then
 * redraws the overlay. Listeners are thus called from Deliver and not from within the request that
 * caused the event. Requests are refused until initialisation has completed.
 */
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Text.h"
#include "engine/Backend/Backends.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/mediation/Sdk/SdkOverlay.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

namespace {

constexpr const char* kNotInitialized = "The SDK is not initialized";
constexpr const char* kNotLoaded = "No ad is loaded for this ad unit";
constexpr const char* kOnScreen = "Another ad is on screen";

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += ",";
        }
        text += item;
    }
    return text;
}

}  // namespace

// An event added to the struct has to be added to this sum as well, or its registrations go
// uncounted.
std::size_t SdkNotifications::Count() const {
    return SdkInitialized.Count() + BannerLoaded.Count() + BannerFailed.Count() + BannerCollapsed.Count() +
           BannerClicked.Count() + BannerExpanded.Count() + InterstitialLoaded.Count() +
           InterstitialDismissed.Count() + InterstitialFailed.Count() + InterstitialShown.Count() +
           InterstitialExpired.Count() + InterstitialClicked.Count() + RewardedVideoFailedToPlay.Count() +
           RewardedVideoFailed.Count() + RewardedVideoLoaded.Count() + RewardedVideoClosed.Count() +
           RewardedVideoShown.Count() + RewardedVideoReceivedReward.Count() + RewardedVideoExpired.Count();
}

SimulatedMediationSdk::SimulatedMediationSdk() : SimulatedMediationSdk(Options{}) {}

// self_ is what the frame hook and the overlay's close handler hold weakly; once the SDK is gone
// their lock fails and they do nothing.
SimulatedMediationSdk::SimulatedMediationSdk(Options options)
    : options_(std::move(options)), self_(std::make_shared<SimulatedMediationSdk*>(this)) {}

SimulatedMediationSdk::~SimulatedMediationSdk() = default;

// Replaces the unit's earlier script. Scripts are looked up at each step, so one set during a load
// still decides whether that load succeeds, but no longer when: StartLoad has already fixed the
// due time.
void SimulatedMediationSdk::Script(const std::string& adUnitId, AdUnitScript script) {
    scripts_.insert_or_assign(adUnitId, std::move(script));
}

void SimulatedMediationSdk::DefaultScript(AdUnitScript script) {
    options_.defaultScript = std::move(script);
}

// The reference points into scripts_ or options_, so values that a notification needs later are
// copied out of it first.
const AdUnitScript& SimulatedMediationSdk::ScriptOf(const std::string& adUnitId) const {
    auto it = scripts_.find(adUnitId);
    return it == scripts_.end() ? options_.defaultScript : it->second;
}

// Adds one frame hook per player, known by its address; a second hook would make the clock run at
// double speed.
void SimulatedMediationSdk::AttachToFrames() {
    Engine::Player& player = Engine::Player::Current();
    const void* key = &player;
    if (std::find(attachedPlayers_.begin(), attachedPlayers_.end(), key) != attachedPlayers_.end()) {
        return;
    }
    attachedPlayers_.push_back(key);
    // The hook is not removed when the SDK goes, hence the weak handle.
    std::weak_ptr<SimulatedMediationSdk*> weak = self_;
    (void)Engine::Player::AddFrameHook([weak] {
        if (auto self = weak.lock()) {
            (*self)->Tick(Engine::Time::unscaledDeltaTime());
        }
    });
}

// The order matters. What Advance posts is delivered in the same tick, and the overlay comes last
// so that it already shows what listeners did, such as showing an interstitial as soon as it has
// loaded. In manual mode the clock still runs, but units move on only through the driver methods.
void SimulatedMediationSdk::Tick(float deltaSeconds) {
    if (deltaSeconds > 0.0f) {
        now_ += deltaSeconds;
    }
    if (!options_.manual) {
        Advance();
    }
    Deliver();
    SyncOverlay();
}

void SimulatedMediationSdk::Deliver() {
    std::deque<std::function<void()>> batch;
    // The queue is taken out before any listener runs. What listeners post goes into the emptied
    // outbox_ and waits for the next tick, so a listener that answers every failure with a new
    // request cannot keep this loop going for ever.
    batch.swap(outbox_);
    for (std::function<void()>& notification : batch) {
        // Guarded one by one, so that an exception from one notification does not lose the rest of
        // the batch.
        try {
            notification();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("An ad SDK listener failed: ") + e.what());
        }
    }
}

// Takes each unit at most one step per tick. With a load due at 10.5, a tick that brings the clock
// to 10.6 ends it, and the expiry then counts from 10.6. Ending a step only posts notifications,
// so no listener can add units while the loop runs over units_.
void SimulatedMediationSdk::Advance() {
    // Without a latency in the options, initialisation waits for a call of CompleteInitialization.
    if (initializing_ && !initialized_ && options_.initializationLatency && now_ >= initializeDueAt_) {
        (void)CompleteInitialization();
    }
    for (auto& [id, unit] : units_) {
        switch (unit.state) {
            case UnitState::Loading:
                if (now_ >= unit.loadDueAt) {
                    EndLoad(id, unit, ScriptOf(id).loadError);
                }
                break;
            case UnitState::Loaded:
                if (unit.expireAt && now_ >= *unit.expireAt) {
                    (void)Expire(id);
                }
                break;
            // A show that reaches its end counts as completed, so a rewarded video gives its
            // reward.
            case UnitState::Showing:
                if (now_ >= unit.showEndAt) {
                    EndShow(id, unit, true);
                }
                break;
            case UnitState::Idle:
                break;
        }
    }
}

void SimulatedMediationSdk::SyncOverlay() {
    // With no window there is nothing to draw on; the overlay is made again when a window is open
    // and an ad is due.
    if (!Engine::Backends::window().isOpen()) {
        overlay_.reset();
        return;
    }
    std::vector<SdkOverlay::BannerView> banners;
    std::optional<SdkOverlay::FullScreenView> fullScreen;
    for (const auto& [id, unit] : units_) {
        // The same conditions as in IsBannerShown, so the banners drawn are those that Click
        // accepts.
        if (unit.format == Format::Banner && unit.bannerExists && unit.bannerVisible &&
            unit.state == UnitState::Loaded) {
            banners.push_back({unit.position, unit.bannerHeight});
        }
        // StartShow lets only one unit show at a time, so no earlier view is overwritten here. In
        // manual mode no clock ends the ad, and the 0 makes the overlay ask for a tap on the close
        // control.
        if (unit.state == UnitState::Showing) {
            fullScreen = SdkOverlay::FullScreenView{id, unit.format == Format::RewardedVideo,
                                                    options_.manual ? 0.0 : unit.showEndAt - now_};
        }
    }
    // Once made, the overlay is kept and synced even without ads, since that is how the last one
    // gets hidden.
    if (!overlay_) {
        if (banners.empty() && !fullScreen) {
            return;
        }
        std::weak_ptr<SimulatedMediationSdk*> weak = self_;
        overlay_ = std::make_unique<SdkOverlay>([weak](const std::string& adUnitId) {
            // The close control ends the show early, so a rewarded video closed this way gives no
            // reward.
            if (auto self = weak.lock()) {
                (void)(*self)->CloseShow(adUnitId);
            }
        });
    }
    overlay_->Sync(banners, fullScreen);
}

bool SimulatedMediationSdk::HasOverlay() const {
    return overlay_ && overlay_->Exists();
}

// The request methods log before they check anything, so refused and ignored calls are in the list
// too.
void SimulatedMediationSdk::Log(std::string operation, std::vector<std::string> arguments) {
    calls_.push_back({std::move(operation), std::move(arguments)});
}

std::size_t SimulatedMediationSdk::CountCalls(std::string_view operation) const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const SdkCall& c) { return c.operation == operation; }));
}

// Finds the unit or makes a new one. When the format changes, a load or show under way is dropped
// without a notification.
SimulatedMediationSdk::Unit& SimulatedMediationSdk::UnitFor(const std::string& adUnitId, Format format) {
    Unit& unit = units_[adUnitId];
    if (unit.format != format) {
        // An ad unit id names one format; a request of another format starts the unit afresh.
        unit = Unit{};
        unit.format = format;
    }
    return unit;
}

const SimulatedMediationSdk::Unit* SimulatedMediationSdk::Find(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it == units_.end() ? nullptr : &it->second;
}

SimulatedMediationSdk::UnitState SimulatedMediationSdk::StateOf(const std::string& adUnitId) const {
    const Unit* unit = Find(adUnitId);
    return unit ? unit->state : UnitState::Idle;
}

SimulatedMediationSdk::Format SimulatedMediationSdk::FormatOf(const std::string& adUnitId) const {
    const Unit* unit = Find(adUnitId);
    return unit ? unit->format : Format::None;
}

std::optional<std::string> SimulatedMediationSdk::Showing() const {
    for (const auto& [id, unit] : units_) {
        if (unit.state == UnitState::Showing) {
            return id;
        }
    }
    return std::nullopt;
}

// 0 means that no ad is showing, that its time is up, or that in manual mode it has no end of its
// own.
double SimulatedMediationSdk::ShowRemaining() const {
    if (options_.manual) {
        return 0.0;
    }
    for (const auto& [id, unit] : units_) {
        if (unit.state == UnitState::Showing) {
            return std::max(0.0, unit.showEndAt - now_);
        }
    }
    return 0.0;
}

bool SimulatedMediationSdk::BannerExists(const std::string& adUnitId) const {
    const Unit* unit = Find(adUnitId);
    return unit && unit->format == Format::Banner && unit->bannerExists;
}

const std::vector<std::string>& SimulatedMediationSdk::Plugins(Format format) const {
    return plugins_[static_cast<std::size_t>(format)];
}

// Drivers.

bool SimulatedMediationSdk::CompleteInitialization() {
    // Needs InitializeSdk first and succeeds once, so SdkInitialized is posted a single time.
    if (!initializing_ || initialized_) {
        return false;
    }
    // Takes effect at once: requests are accepted from here on, even before the notification has
    // been delivered.
    initialized_ = true;
    const std::string adUnitId = configuration_ ? configuration_->adUnitId : std::string();
    // The id is captured by value, as here in all the notifications: they run later, when the
    // caller's string may be gone.
    Post([this, adUnitId] { notifications_.SdkInitialized(adUnitId); });
    return true;
}

// Ends the load now, whatever its due time, with the outcome the script gives; false if the unit
// is not loading.
bool SimulatedMediationSdk::CompleteLoad(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Loading) {
        return false;
    }
    EndLoad(adUnitId, it->second, ScriptOf(adUnitId).loadError);
    return true;
}

// As CompleteLoad, but the given error replaces the script's outcome, even where the script would
// fill the ad.
bool SimulatedMediationSdk::FailLoad(const std::string& adUnitId, const std::string& error) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Loading) {
        return false;
    }
    EndLoad(adUnitId, it->second, error);
    return true;
}

// Only a loaded interstitial or rewarded video can expire; banners stay until they are destroyed.
// The unit is Idle afterwards, so showing it fails until it is requested again.
bool SimulatedMediationSdk::Expire(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Loaded || it->second.format == Format::Banner) {
        return false;
    }
    Unit& unit = it->second;
    unit.state = UnitState::Idle;
    unit.expireAt.reset();
    if (unit.format == Format::Interstitial) {
        Post([this, adUnitId] { notifications_.InterstitialExpired(adUnitId); });
    } else {
        Post([this, adUnitId] { notifications_.RewardedVideoExpired(adUnitId); });
    }
    return true;
}

// Reports a click without changing the unit. Rewarded videos have no click notification, so for
// them the answer is false.
bool SimulatedMediationSdk::Click(const std::string& adUnitId) {
    const Unit* unit = Find(adUnitId);
    if (!unit) {
        return false;
    }
    if (unit->format == Format::Banner && IsBannerShown(adUnitId)) {
        Post([this, adUnitId] { notifications_.BannerClicked(adUnitId); });
        return true;
    }
    if (unit->format == Format::Interstitial && unit->state == UnitState::Showing) {
        Post([this, adUnitId] { notifications_.InterstitialClicked(adUnitId); });
        return true;
    }
    return false;
}

// Like CollapseBanner this only raises the notification; the banner's state and its size in the
// overlay stay as they are.
bool SimulatedMediationSdk::ExpandBanner(const std::string& adUnitId) {
    if (!IsBannerShown(adUnitId)) {
        return false;
    }
    Post([this, adUnitId] { notifications_.BannerExpanded(adUnitId); });
    return true;
}

bool SimulatedMediationSdk::CollapseBanner(const std::string& adUnitId) {
    if (!IsBannerShown(adUnitId)) {
        return false;
    }
    Post([this, adUnitId] { notifications_.BannerCollapsed(adUnitId); });
    return true;
}

// Ends the show as watched to the end. CloseShow differs only in the last argument of EndShow,
// which decides about the reward.
bool SimulatedMediationSdk::FinishShow(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Showing) {
        return false;
    }
    EndShow(adUnitId, it->second, true);
    return true;
}

bool SimulatedMediationSdk::CloseShow(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Showing) {
        return false;
    }
    EndShow(adUnitId, it->second, false);
    return true;
}

// Also used for a unit that is already Loaded: the ad it held is given up together with its
// expiry. A negative latency counts as 0; at clock 12.0 a latency of 0.5 makes the load due at
// 12.5.
void SimulatedMediationSdk::StartLoad(const std::string& adUnitId, Unit& unit) {
    unit.state = UnitState::Loading;
    unit.expireAt.reset();
    unit.loadDueAt = now_ + std::max(0.0f, ScriptOf(adUnitId).loadLatency);
}

// The common end of a load for Advance, CompleteLoad and FailLoad. With an error the unit goes
// back to Idle, otherwise to Loaded, and the notification is chosen by format.
void SimulatedMediationSdk::EndLoad(const std::string& adUnitId, Unit& unit,
                                    const std::optional<std::string>& error) {
    const AdUnitScript& script = ScriptOf(adUnitId);
    if (error) {
        unit.state = UnitState::Idle;
        // Copied, because the error may lie in a script that is replaced before the notification
        // is delivered.
        const std::string text = *error;
        switch (unit.format) {
            case Format::Banner:
                Post([this, adUnitId, text] { notifications_.BannerFailed(adUnitId, text); });
                break;
            case Format::Interstitial:
                Post([this, adUnitId, text] { notifications_.InterstitialFailed(adUnitId, text); });
                break;
            case Format::RewardedVideo:
                Post([this, adUnitId, text] { notifications_.RewardedVideoFailed(adUnitId, text); });
                break;
            case Format::None:
                break;
        }
        return;
    }
    unit.state = UnitState::Loaded;
    switch (unit.format) {
        case Format::Banner: {
            // Kept for the overlay, while the notification carries the same height to the
            // listeners.
            unit.bannerHeight = script.bannerHeight;
            const float height = script.bannerHeight;
            Post([this, adUnitId, height] { notifications_.BannerLoaded(adUnitId, height); });
            break;
        }
        case Format::Interstitial:
            Post([this, adUnitId] { notifications_.InterstitialLoaded(adUnitId); });
            break;
        case Format::RewardedVideo:
            Post([this, adUnitId] { notifications_.RewardedVideoLoaded(adUnitId); });
            break;
        case Format::None:
            break;
    }
    // Counted from the end of the load, not from the request. A unit without an expiry stays
    // loaded until it is shown or requested again.
    if (unit.format != Format::Banner && script.expiresAfter) {
        unit.expireAt = now_ + std::max(0.0f, *script.expiresAfter);
    }
}

// Checks the unit, then the screen, then the script; the first that fails decides the error. The
// result is posted, so the caller learns it from a later Deliver.
void SimulatedMediationSdk::StartShow(const std::string& adUnitId, Format format) {
    const bool rewarded = format == Format::RewardedVideo;
    // A rewarded video has an event of its own for a failed show, whereas an interstitial reports
    // failed loads and failed shows through the same one.
    auto fail = [this, adUnitId, rewarded](std::string text) {
        if (rewarded) {
            Post([this, adUnitId, text] { notifications_.RewardedVideoFailedToPlay(adUnitId, text); });
        } else {
            Post([this, adUnitId, text] { notifications_.InterstitialFailed(adUnitId, text); });
        }
    };
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.format != format || it->second.state != UnitState::Loaded) {
        fail(initialized_ ? kNotLoaded : kNotInitialized);
        return;
    }
    // The refused ad stays Loaded and its expiry goes on, so it can still be shown once the other
    // has closed.
    if (Showing()) {
        fail(kOnScreen);
        return;
    }
    Unit& unit = it->second;
    const AdUnitScript& script = ScriptOf(adUnitId);
    unit.expireAt.reset();
    // From here the ad is used up: even if it fails to play, the unit has to be requested again.
    if (script.playError) {
        unit.state = UnitState::Idle;
        fail(*script.playError);
        return;
    }
    unit.state = UnitState::Showing;
    // With the clock at 20 and a duration of 5 the show ends at 25, and the overlay counts down
    // from 5. In manual mode the value is set but not used.
    unit.showEndAt = now_ + std::max(0.0f, script.showDuration);
    if (rewarded) {
        Post([this, adUnitId] { notifications_.RewardedVideoShown(adUnitId); });
    } else {
        Post([this, adUnitId] { notifications_.InterstitialShown(adUnitId); });
    }
}

// Ends a show for Advance and both drivers; the unit needs a new request before its next show.
void SimulatedMediationSdk::EndShow(const std::string& adUnitId, Unit& unit, bool completed) {
    unit.state = UnitState::Idle;
    if (unit.format == Format::RewardedVideo) {
        // The reward is posted before the closing, so a listener that settles the outcome on
        // RewardedVideoClosed has already heard of it.
        if (completed) {
            const AdUnitScript& script = ScriptOf(adUnitId);
            const std::string label = script.rewardLabel;
            const float amount = script.rewardAmount;
            Post([this, adUnitId, label, amount] {
                notifications_.RewardedVideoReceivedReward(adUnitId, label, amount);
            });
        }
        Post([this, adUnitId] { notifications_.RewardedVideoClosed(adUnitId); });
    } else {
        Post([this, adUnitId] { notifications_.InterstitialDismissed(adUnitId); });
    }
}

// IMediationSdk.

void SimulatedMediationSdk::DisableViewabilityMeasurement() {
    Log("DisableViewabilityMeasurement", {});
    viewabilityDisabled_ = true;
}

// Only takes over the configuration and sets the due time; the answer comes from
// CompleteInitialization, called by Advance or by hand.
void SimulatedMediationSdk::InitializeSdk(const SdkConfiguration& configuration) {
    Log("InitializeSdk", {configuration.adUnitId, std::to_string(configuration.mediatedNetworks.size()),
                          std::string(Base::EnumName(configuration.logLevel))});
    // initializing_ stays set after completion, so a later call is logged but the first
    // configuration remains.
    if (initializing_) {
        return;
    }
    configuration_ = configuration;
    logLevel_ = configuration.logLevel;
    initializing_ = true;
    if (options_.initializationLatency) {
        initializeDueAt_ = now_ + std::max(0.0f, *options_.initializationLatency);
    }
}

// Like its two siblings it replaces the earlier list. The ids are kept for Plugins to report;
// requests do not depend on them.
void SimulatedMediationSdk::LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Log("LoadBannerPluginsForAdUnits", {Join(adUnitIds)});
    plugins_[static_cast<std::size_t>(Format::Banner)] = adUnitIds;
}

void SimulatedMediationSdk::LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Log("LoadInterstitialPluginsForAdUnits", {Join(adUnitIds)});
    plugins_[static_cast<std::size_t>(Format::Interstitial)] = adUnitIds;
}

void SimulatedMediationSdk::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Log("LoadRewardedVideoPluginsForAdUnits", {Join(adUnitIds)});
    plugins_[static_cast<std::size_t>(Format::RewardedVideo)] = adUnitIds;
}

void SimulatedMediationSdk::GrantConsent() {
    Log("GrantConsent", {});
    consent_ = true;
}

void SimulatedMediationSdk::RevokeConsent() {
    Log("RevokeConsent", {});
    consent_ = false;
}

void SimulatedMediationSdk::RequestBanner(const std::string& adUnitId, SdkBannerPosition position,
                                          float maxWidth, float maxHeight, const std::string& keywords,
                                          const std::string& userDataKeywords) {
    Log("RequestBanner", {adUnitId, std::string(Base::EnumName(position)), Base::FloatText(maxWidth),
                          Base::FloatText(maxHeight), keywords, userDataKeywords});
    // Refused before UnitFor, so no unit comes into being, yet the caller still gets a failure to
    // react to.
    if (!initialized_) {
        Post([this, adUnitId] { notifications_.BannerFailed(adUnitId, kNotInitialized); });
        return;
    }
    Unit& unit = UnitFor(adUnitId, Format::Banner);
    // An existing banner ignores a further request, including a new position. DestroyBanner has to
    // come first, also after a failed load.
    if (unit.bannerExists) {
        return;
    }
    unit.bannerExists = true;
    unit.bannerVisible = true;
    unit.position = position;
    StartLoad(adUnitId, unit);
}

// Changes visibility only. A hidden banner keeps its load, so it can come back without a request,
// and one hidden while loading stays hidden when it has loaded.
void SimulatedMediationSdk::ShowBanner(const std::string& adUnitId, bool shouldShow) {
    Log("ShowBanner", {adUnitId, std::string(Base::BoolText(shouldShow))});
    auto it = units_.find(adUnitId);
    if (it != units_.end() && it->second.format == Format::Banner && it->second.bannerExists) {
        it->second.bannerVisible = shouldShow;
    }
}

// The unit stays in the map as an empty banner. A load under way is dropped without a
// notification, and the next RequestBanner starts anew.
void SimulatedMediationSdk::DestroyBanner(const std::string& adUnitId) {
    Log("DestroyBanner", {adUnitId});
    auto it = units_.find(adUnitId);
    if (it != units_.end() && it->second.format == Format::Banner) {
        it->second = Unit{};
        it->second.format = Format::Banner;
    }
}

bool SimulatedMediationSdk::IsBannerShown(const std::string& adUnitId) const {
    const Unit* unit = Find(adUnitId);
    return unit && unit->format == Format::Banner && unit->bannerExists && unit->bannerVisible &&
           unit->state == UnitState::Loaded;
}

void SimulatedMediationSdk::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                                  const std::string& userDataKeywords) {
    Log("RequestInterstitialAd", {adUnitId, keywords, userDataKeywords});
    if (!initialized_) {
        Post([this, adUnitId] { notifications_.InterstitialFailed(adUnitId, kNotInitialized); });
        return;
    }
    Unit& unit = UnitFor(adUnitId, Format::Interstitial);
    // The load already under way answers this request too, with a single notification.
    if (unit.state == UnitState::Loading) {
        return;
    }
    // Starting a load now would take the unit out of Showing, and its show would never be reported
    // as dismissed.
    if (unit.state == UnitState::Showing) {
        Post([this, adUnitId] { notifications_.InterstitialFailed(adUnitId, kOnScreen); });
        return;
    }
    StartLoad(adUnitId, unit);
}

void SimulatedMediationSdk::ShowInterstitialAd(const std::string& adUnitId) {
    Log("ShowInterstitialAd", {adUnitId});
    StartShow(adUnitId, Format::Interstitial);
}

void SimulatedMediationSdk::RequestRewardedVideo(const std::string& adUnitId,
                                                 const SdkMediationSettings* mediationSettings,
                                                 const std::string& keywords,
                                                 const std::string& userDataKeywords, double latitude,
                                                 double longitude,
                                                 const std::optional<std::string>& customerId) {
    // The settings, keywords, location and customer id go no further than this log; of the
    // settings only their number is kept, or "none" for a null pointer.
    Log("RequestRewardedVideo",
        {adUnitId, mediationSettings ? std::to_string(mediationSettings->size()) : std::string("none"),
         keywords, userDataKeywords, Base::DoubleText(latitude), Base::DoubleText(longitude),
         customerId.value_or("none")});
    if (!initialized_) {
        Post([this, adUnitId] { notifications_.RewardedVideoFailed(adUnitId, kNotInitialized); });
        return;
    }
    Unit& unit = UnitFor(adUnitId, Format::RewardedVideo);
    if (unit.state == UnitState::Loading) {
        return;
    }
    // Answered with the event for failed loads, not with RewardedVideoFailedToPlay, since it is
    // the request that failed and the show goes on.
    if (unit.state == UnitState::Showing) {
        Post([this, adUnitId] { notifications_.RewardedVideoFailed(adUnitId, kOnScreen); });
        return;
    }
    StartLoad(adUnitId, unit);
}

bool SimulatedMediationSdk::HasRewardedVideo(const std::string& adUnitId) const {
    const Unit* unit = Find(adUnitId);
    return unit && unit->format == Format::RewardedVideo && unit->state == UnitState::Loaded;
}

// The custom data is only logged; the reward's label and amount come from the script.
void SimulatedMediationSdk::ShowRewardedVideo(const std::string& adUnitId,
                                              const std::optional<std::string>& customData) {
    Log("ShowRewardedVideo", {adUnitId, customData.value_or("none")});
    StartShow(adUnitId, Format::RewardedVideo);
}

}  // namespace Corvane::Framework::Services::Advertising::Mediation
