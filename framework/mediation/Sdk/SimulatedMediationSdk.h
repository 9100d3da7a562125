#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/mediation/Sdk/IMediationSdk.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

class SdkOverlay;

// How the simulated SDK answers for one ad unit. Times are seconds of the SDK's own clock (real
// time: the engine's unscaled frame time).
struct AdUnitScript {
    // None: a load fills; else it fails with this error text.
    std::optional<std::string> loadError;
    float loadLatency = 0.5f;
    // How long a loaded ad stays fresh; none: it never expires.
    std::optional<float> expiresAfter;
    // How long an interstitial or a rewarded video is on screen before it ends by itself.
    float showDuration = 5.0f;
    // Some: a show fails with this text instead (a rewarded video's failure to play, an
    // interstitial's failure).
    std::optional<std::string> playError;
    std::string rewardLabel = "coins";
    float rewardAmount = 1.0f;
    float bannerHeight = 50.0f;
};

// One call the SDK received, with its arguments as texts.
struct SdkCall {
    std::string operation;
    std::vector<std::string> arguments;
};

// The ad-mediation SDK's desktop stand-in. Every answer is a notification queued for the next
// delivery (Tick or Deliver), so nothing calls back inside the call that caused it.
//
// Automatic mode: initialisation, loads, expiries and shows run by the scripts as Tick advances
// the clock. Manual mode (tests): the clock drives nothing; the test settles each pending step
// with the drivers below, and the notifications still wait for the next delivery.
//
// While the engine has an open window, the banner is drawn as a 320 x 50 strip at its position and
// a shown interstitial or rewarded video as a full-window overlay with a countdown and a close
// control, on a canvas of the SDK's own above everything else; headless nothing is drawn and a
// show ends after its scripted duration. Main thread only.
class SimulatedMediationSdk final : public IMediationSdk {
public:
    enum class UnitState : std::uint8_t { Idle, Loading, Loaded, Showing };
    enum class Format : std::uint8_t { None, Banner, Interstitial, RewardedVideo };

    struct Options {
        bool manual = false;
        // None: the initialisation never answers.
        std::optional<float> initializationLatency = 0.2f;
        AdUnitScript defaultScript;
    };

    SimulatedMediationSdk();
    explicit SimulatedMediationSdk(Options options);
    ~SimulatedMediationSdk() override;
    SimulatedMediationSdk(const SimulatedMediationSdk&) = delete;
    SimulatedMediationSdk& operator=(const SimulatedMediationSdk&) = delete;

    // Scripts. A unit without a script of its own follows the default one.
    void Script(const std::string& adUnitId, AdUnitScript script);
    void DefaultScript(AdUnitScript script);
    const AdUnitScript& ScriptOf(const std::string& adUnitId) const;
    void InitializationLatency(std::optional<float> seconds) { options_.initializationLatency = seconds; }
    bool Manual() const { return options_.manual; }
    void Manual(bool manual) { options_.manual = manual; }

    // Ticks the SDK from every frame of the current player (before the behaviours run), with the
    // frame's unscaled time. Once per SDK and player.
    void AttachToFrames();
    // Advances the clock (automatic mode: whatever falls due happens), then delivers.
    void Tick(float deltaSeconds);
    // Raises the notifications queued so far, in order. Those that their listeners cause wait for
    // the next delivery.
    void Deliver();
    std::size_t PendingNotifications() const { return outbox_.size(); }
    double Now() const { return now_; }

    // Drivers, for manual mode (they act in automatic mode too). False, queueing nothing, when the
    // step is not pending.
    bool CompleteInitialization();
    // A pending load ends as its script says (fill or error).
    bool CompleteLoad(const std::string& adUnitId);
    bool FailLoad(const std::string& adUnitId, const std::string& error);
    // A loaded interstitial or rewarded video goes stale.
    bool Expire(const std::string& adUnitId);
    // The player taps the ad (a banner, or the interstitial on screen).
    bool Click(const std::string& adUnitId);
    bool ExpandBanner(const std::string& adUnitId);
    bool CollapseBanner(const std::string& adUnitId);
    // The ad on screen runs to its end: a rewarded video gives its reward and closes, an
    // interstitial is dismissed.
    bool FinishShow(const std::string& adUnitId);
    // The player closes the ad on screen early: no reward.
    bool CloseShow(const std::string& adUnitId);

    // What the SDK holds.
    UnitState StateOf(const std::string& adUnitId) const;
    Format FormatOf(const std::string& adUnitId) const;
    // The unit whose interstitial or rewarded video is on screen, if any.
    std::optional<std::string> Showing() const;
    // Seconds until the ad on screen ends by itself (0 without one, or in manual mode).
    double ShowRemaining() const;
    bool BannerExists(const std::string& adUnitId) const;
    // None until consent was granted or revoked.
    std::optional<bool> ConsentGranted() const { return consent_; }
    bool ViewabilityDisabled() const { return viewabilityDisabled_; }
    const std::optional<SdkConfiguration>& Configuration() const { return configuration_; }
    const std::vector<std::string>& Plugins(Format format) const;
    // Whether the overlay canvas exists (only while a window is open).
    bool HasOverlay() const;

    const std::vector<SdkCall>& Calls() const { return calls_; }
    std::size_t CountCalls(std::string_view operation) const;
    void ClearCalls() { calls_.clear(); }

    // IMediationSdk.
    SdkNotifications& Notifications() override { return notifications_; }
    bool IsSdkInitialized() const override { return initialized_; }
    void DisableViewabilityMeasurement() override;
    SdkLogLevel LogLevel() const override { return logLevel_; }
    void InitializeSdk(const SdkConfiguration& configuration) override;
    void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void GrantConsent() override;
    void RevokeConsent() override;
    void RequestBanner(const std::string& adUnitId, SdkBannerPosition position, float maxWidth,
                       float maxHeight, const std::string& keywords,
                       const std::string& userDataKeywords) override;
    void ShowBanner(const std::string& adUnitId, bool shouldShow) override;
    void DestroyBanner(const std::string& adUnitId) override;
    bool IsBannerShown(const std::string& adUnitId) const override;
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                               const std::string& userDataKeywords) override;
    void ShowInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedVideo(const std::string& adUnitId, const SdkMediationSettings* mediationSettings,
                              const std::string& keywords, const std::string& userDataKeywords,
                              double latitude, double longitude,
                              const std::optional<std::string>& customerId) override;
    bool HasRewardedVideo(const std::string& adUnitId) const override;
    void ShowRewardedVideo(const std::string& adUnitId,
                           const std::optional<std::string>& customData) override;

private:
    struct Unit {
        Format format = Format::None;
        UnitState state = UnitState::Idle;
        double loadDueAt = 0.0;
        std::optional<double> expireAt;
        double showEndAt = 0.0;
        // Banners.
        bool bannerExists = false;
        bool bannerVisible = false;
        SdkBannerPosition position = SdkBannerPosition::TopCenter;
        float bannerHeight = 0.0f;
    };

    void Log(std::string operation, std::vector<std::string> arguments);
    void Post(std::function<void()> notification) { outbox_.push_back(std::move(notification)); }
    Unit& UnitFor(const std::string& adUnitId, Format format);
    const Unit* Find(const std::string& adUnitId) const;
    void StartLoad(const std::string& adUnitId, Unit& unit);
    // The load of a unit ends (error: none for a fill).
    void EndLoad(const std::string& adUnitId, Unit& unit, const std::optional<std::string>& error);
    void EndShow(const std::string& adUnitId, Unit& unit, bool completed);
    void StartShow(const std::string& adUnitId, Format format);
    void Advance();
    void SyncOverlay();

    Options options_;
    std::map<std::string, AdUnitScript> scripts_;
    std::map<std::string, Unit> units_;
    std::deque<std::function<void()>> outbox_;
    SdkNotifications notifications_;
    std::vector<SdkCall> calls_;
    std::optional<SdkConfiguration> configuration_;
    std::vector<std::string> plugins_[4];
    std::optional<bool> consent_;
    bool initializing_ = false;
    bool initialized_ = false;
    double initializeDueAt_ = 0.0;
    bool viewabilityDisabled_ = false;
    SdkLogLevel logLevel_ = SdkLogLevel::None;
    double now_ = 0.0;
    std::unique_ptr<SdkOverlay> overlay_;
    // Whose frames tick this SDK; the hooks hold it weakly.
    std::shared_ptr<SimulatedMediationSdk*> self_;
    std::vector<const void*> attachedPlayers_;
};

}  // namespace Corvane::Framework::Services::Advertising::Mediation
